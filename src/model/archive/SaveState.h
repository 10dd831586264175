#pragma once

// What the next save of a project writes beyond its modified parts. The
// project keeps one: a read reports into it what it had to repair, the
// parts' hosts mark it when a change touches documents the parts do not
// own, and a save hands it to every writer as the context of the write.
class TSaveState {
public:
    // Every part is written, modified or not.
    bool SaveEverything() const { return FSaveEverything; }
    void SetSaveEverything(bool value) { FSaveEverything = value; }
    // A function-block box got a new GUID because it had none: every POU
    // writes its instances and code again.
    bool RepairedGuid() const { return FRepairedGuid; }
    void SetRepairedGuid(bool value) { FRepairedGuid = value; }
    // A part whose switch says modified is written; all are while
    // everything is.
    bool Needed(bool modified) const { return modified || FSaveEverything; }

private:
    bool FSaveEverything = false;
    bool FRepairedGuid = false;
};

// Set when the project's controller family changed: the next save writes
// every document, and loading the family's libraries clears it.
bool FamilyChanged();
void SetFamilyChanged(bool changed);
