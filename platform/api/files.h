// Files and folders of the device.
//
// Paths are device paths ("\Program Files\Zemrick\Zemrick.cfg"): backslashes
// (forward slashes are accepted too, except a leading one, which would be a
// host path), letter case ignored, no drive letters,
// no "." or ".." components; a path without a leading backslash is taken from
// "\" because the device has no current directory. Every function may be
// called from any device thread; every failure sets the calling thread's last
// error. With no device storage attached, calls fail with ERROR_NOT_SUPPORTED.
//
// The store has a size: while it is full, every call that needs room in it
// (making a file or folder, bytes that make a file longer, a rename or move
// into the store) fails with ERROR_DISK_FULL; reads, deletions and bytes
// that overwrite a file in place work. "\Storage Card" is a volume of its
// own, with room of its own. A write of many bytes reaches the store a
// block at a time, so a failure halfway may leave the first blocks written.
#pragma once

#include <cstddef>

#include "platform/api/types.h"

namespace ce {

constexpr DWORD MAX_PATH = 260;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

// ---- C runtime style streams ----------------------------------------------
//
// An open stream; the pointer is a token that is never reused within a run,
// so a closed stream is reliably dead (calls on it fail with
// ERROR_INVALID_HANDLE). Streams are buffered as the platform's C runtime
// buffers them: written bytes reach the device's file system (and other
// streams) only on fflush, fseek or fclose, when the buffer is full, or when
// the stream turns to reading; reads and writes may be mixed without a seek
// in between, and ftell counts buffered bytes. A stream belongs to the
// program that opened it: when the program ends by itself, the streams it
// left open write what they buffer and close, as the runtime does at exit;
// when it is killed (TerminateProcess, a fault), what they buffer is lost.
// The seek origins and EOF are those of <cstdio> (SEEK_SET 0, SEEK_CUR 1,
// SEEK_END 2, EOF -1).
struct FILE;

// Opens an 8-bit (Windows-1252) path; mode "r", "w", "a", each with optional
// "+", "b" or "t". Null on failure (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
// ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER for a bad mode).
FILE* fopen(const char* path, const char* mode);
// fopen with a UTF-16 path and mode.
FILE* _wfopen(LPCWSTR path, LPCWSTR mode);
// Reads up to count items of size bytes; returns the whole items read and
// sets the end-of-file flag when the file ended first.
size_t fread(void* buffer, size_t size, size_t count, FILE* stream);
// Writes count items of size bytes; returns the whole items written. A
// write that has to reach the file now and cannot (ERROR_DISK_FULL) returns 0.
size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream);
// Reads one line, its '\n' included, of at most count - 1 bytes and adds a
// zero; null when the file ended before any byte was read.
char* fgets(char* buffer, int count, FILE* stream);
// Writes text without its zero; returns 0, or EOF on failure.
int fputs(const char* text, FILE* stream);
// Formats as the host's printf does (8-bit "%s" only: there is no "%ls");
// returns the bytes written, negative on failure.
int fprintf(FILE* stream, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
// Moves the position; clears the end-of-file flag. 0 on success, -1 on failure.
int fseek(FILE* stream, long offset, int origin);
// The position in bytes from the start; -1 on failure.
long ftell(FILE* stream);
// Nonzero once a read has hit the end of the file (until fseek).
int feof(FILE* stream);
// Writes out what is buffered and closes the stream; 0, or EOF for a dead
// stream or when the buffered bytes could not be written (ERROR_DISK_FULL
// when the store is full; the stream is closed all the same and those bytes
// are lost).
int fclose(FILE* stream);
// Writes out what the stream has buffered (a null stream: every open stream
// of the calling program) and drops read-ahead; 0, or EOF for a dead stream
// or a failed write.
int fflush(FILE* stream);

// ---- Win32 style ------------------------------------------------------------

// Makes one folder; its parent must exist (ERROR_PATH_NOT_FOUND) and the name
// must be free (ERROR_ALREADY_EXISTS). The security argument is ignored.
BOOL CreateDirectory(LPCWSTR path, void* security);
// Removes an empty folder (ERROR_DIR_NOT_EMPTY otherwise).
BOOL RemoveDirectory(LPCWSTR path);
// Deletes a file (not a folder: ERROR_ACCESS_DENIED).
BOOL DeleteFile(LPCWSTR path);
// Renames or moves a file or folder; the new name must be free unless it only
// changes the letter case of the same entry (ERROR_ALREADY_EXISTS). Within a
// volume it is one step; a file moved to the other volume is copied and then
// deleted, a folder cannot be (ERROR_NOT_SAME_DEVICE).
BOOL MoveFile(LPCWSTR existing, LPCWSTR newName);
// Replaces the existing file destFile by sourceFile in one step and removes
// sourceFile's name: at every moment destFile names either its old content or
// the new, whole. Both must be files (ERROR_FILE_NOT_FOUND when one is missing,
// ERROR_ACCESS_DENIED for a folder) in the store (ERROR_NOT_SUPPORTED on the
// storage card); when it fails, both files are as they were.
BOOL DeleteAndRenameFile(LPCWSTR destFile, LPCWSTR sourceFile);
// Copies a file; an existing target is replaced unless failIfExists
// (then ERROR_FILE_EXISTS).
BOOL CopyFile(LPCWSTR existing, LPCWSTR newName, BOOL failIfExists);
// FILE_ATTRIBUTE_DIRECTORY or FILE_ATTRIBUTE_NORMAL; INVALID_FILE_ATTRIBUTES
// (0xFFFFFFFF) when the entry cannot be reached.
DWORD GetFileAttributes(LPCWSTR path);

struct WIN32_FIND_DATA {
    DWORD dwFileAttributes;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    WCHAR cFileName[MAX_PATH];
};

// Starts listing the entries of a folder that match the last component of the
// pattern ('*' and '?', case ignored; "*.*" is everything), sorted by name
// ignoring case, never "." or "..". INVALID_HANDLE_VALUE with
// ERROR_PATH_NOT_FOUND (no such folder) or ERROR_FILE_NOT_FOUND (no match).
HANDLE FindFirstFile(LPCWSTR pattern, WIN32_FIND_DATA* data);
// The next entry; FALSE with ERROR_NO_MORE_FILES after the last one.
BOOL FindNextFile(HANDLE find, WIN32_FIND_DATA* data);
// Ends a listing; FALSE with ERROR_INVALID_HANDLE for a dead handle.
BOOL FindClose(HANDLE find);

}  // namespace ce
