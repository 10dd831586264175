#pragma once

#include <QFileInfoList>
#include <QString>
#include <cstdint>

// File and folder helpers: missing files and folders give 0 or false,
// never an error.

// The size in bytes of the file, 0 when it does not exist.
std::int64_t FileSizeOf(const QString &path);
// The plain files directly in the folder that DeleteFolderFiles deletes,
// by name.
QFileInfoList DeletableFolderFiles(const QString &folder);
// Deletes the plain files directly in the folder: hidden files, files the
// owner may not write and subfolders stay.
void DeleteFolderFiles(const QString &folder);
// Creates the folder of the file path, with missing parents.
void ForceFileFolder(const QString &path);
// True when the folder exists and its owner may not write into it.
bool IsReadOnlyFolder(const QString &path);
// True when the file exists and its owner may not write it.
bool IsReadOnlyFile(const QString &path);
