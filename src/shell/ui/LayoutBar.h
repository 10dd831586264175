#pragma once

#include "shell/desktop/Layouts.h"

#include <QObject>
#include <functional>

class QAction;
class QComboBox;
class QMainWindow;
class QToolBar;

// The layout bar: the chooser of docking layouts with Save Layout and
// Delete Layout. A layout file is our own text (.dock) holding the main
// window's saved state and geometry.
class TLayoutBar : public QObject {
    Q_OBJECT

public:
    TLayoutBar(QMainWindow &window, QToolBar &bar, QAction &save, QAction &remove);

    // Fills the chooser from the settings folder's layouts and loads the
    // layout config.ini chose (start-up).
    void ShowLayoutList();
    // Loads the chosen entry's file; a missing or unreadable file changes
    // nothing.
    void ChangeLayout();
    void SaveLayout();
    void DeleteLayout();
    // At exit: "<None>" saves the arrangement to last.dock; the chosen
    // layout becomes the setting written with the workbench state.
    void SaveOnExit();
    // Saves under a typed name (the save dialog's OK); false keeps the
    // dialog open.
    bool SaveAs(const QString &name);
    void Retranslate();

    QComboBox *Chooser() const { return ComboBox1; }
    const TLayouts &Layouts() const { return FLayouts; }

    // Writes the window's arrangement to the file, whole or not at all;
    // what the user is to be told when it was not, empty when it was.
    QString WriteLayout(const QString &file) const;
    bool ReadLayout(const QString &file);

    // A layout was read into the window (its geometry may have moved it).
    std::function<void()> OnLayoutRead;

private:
    void FillChooser(int selected);

    QMainWindow &FWindow;
    TLayouts FLayouts;
    QComboBox *ComboBox1 = nullptr;
};
