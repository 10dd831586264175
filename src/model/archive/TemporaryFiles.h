#pragma once

#include <QString>

// The files a write leaves beside its target until it is complete, and
// their removal when a killed process left them behind.
//
// A file is written to a temporary file and renamed over the target. The
// ZIP layer names its temporary file after the target (target + "." + six
// random letters or digits), so a write marks its start with the file
// target + ".writing" and removes the mark when it ends: a mark still there
// tells the next writer that the temporary files made since belong to a
// write that never ended. Copies go through target + ".part".

// Marks the start and the end of a write of the file; a mark that cannot be
// written (a read-only folder) is no reason to stop, as the write cannot
// leave anything behind there either.
void MarkWriting(const QString &file);
void UnmarkWriting(const QString &file);

// Removes what a killed write of the file left: its ".part" copy and, when
// its mark is still there, the temporary files made since the mark, then
// the mark. Run only while no other process writes the file.
void RemoveStaleTemporaries(const QString &file);

// Whether a killed write of the file may have left something: its ".part"
// copy or its mark. Without either there is nothing to remove.
bool MayHaveStaleTemporaries(const QString &file);

// Copies the file over the target in one step: the target is either the old
// file or the complete copy, never a partial file or none; the copy is
// writable whatever the source's permissions. False on any failure, with
// nothing left behind.
bool CopyReplacing(const QString &source, const QString &target);

// The same result as CopyReplacing, without copying the data where the file
// system allows it: the target becomes a second name of the source's file
// (a hard link). For a file that is only ever replaced whole, never written
// in place (the project file, which every save writes anew and renames over
// the old one, and its backups), the second name keeps the content as it is
// now. Where no link can be made (another file system, one without links,
// no permission) or the source is not writable by its owner, it copies.
bool LinkReplacing(const QString &source, const QString &target);
