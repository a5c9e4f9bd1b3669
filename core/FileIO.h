#ifndef NORVCLI_CORE_FILEIO_H
#define NORVCLI_CORE_FILEIO_H

// The program's way to files: one process-wide interface whose handles stand for open files.
// Every result is the platform call's own; nothing here prints.

#include <cstddef>
#include <cstdint>
#include <cstdio>

class FileHandle {
public:
    virtual ~FileHandle() {}
};

class FileIO {
public:
    // Seek origins of this interface besides the platform's own 0, 1 and 2.
    static const int SEEK_FROM_START = -2;
    static const int SEEK_FROM_END = -1;

    static FileIO* getInstance();

    // Null when the file cannot be opened in MODE, and also when PATH names anything but a
    // regular file (a directory, a device, a FIFO): a report never goes into one and nothing is
    // read from one, which could block or never end. The handle lives until close().
    virtual FileHandle* open(const char* path, const char* mode) = 0;
    // Closes the file and deletes the handle, whatever the close reports.
    virtual int close(FileHandle* handle) = 0;
    virtual int read(void* buffer, size_t size, size_t count, FileHandle* handle) = 0;
    virtual int write(const void* data, size_t size, size_t count, FileHandle* handle) = 0;
    virtual int seek(FileHandle* handle, int32_t offset, int origin) = 0;
    virtual int32_t tell(FileHandle* handle) = 0;
    virtual int printf(FileHandle* handle, const char* format, ...) __attribute__((format(printf, 3, 4))) = 0;
    virtual char* gets(char* buffer, int size, FileHandle* handle) = 0;
    virtual int error(FileHandle* handle) = 0;
    virtual int scanf(FileHandle* handle, const char* format, ...) __attribute__((format(scanf, 3, 4))) = 0;
    virtual int eof(FileHandle* handle) = 0;
    virtual int remove(const char* path) = 0;
    virtual int rename(const char* oldPath, const char* newPath) = 0;
    virtual ~FileIO() {}

    // Closes a file that was written: 0 only when every write reached it and the close flushed
    // the rest (a full disk or a size limit shows only then); the handle is gone either way.
    int closeWritten(FileHandle* handle);
};

// The implementation over the platform's buffered standard I/O.
class FileIOLibStdC : public FileIO {
public:
    FileHandle* open(const char* path, const char* mode) override;
    int close(FileHandle* handle) override;
    int read(void* buffer, size_t size, size_t count, FileHandle* handle) override;
    int write(const void* data, size_t size, size_t count, FileHandle* handle) override;
    int seek(FileHandle* handle, int32_t offset, int origin) override;
    int32_t tell(FileHandle* handle) override;
    int printf(FileHandle* handle, const char* format, ...) override __attribute__((format(printf, 3, 4)));
    char* gets(char* buffer, int size, FileHandle* handle) override;
    int error(FileHandle* handle) override;
    int scanf(FileHandle* handle, const char* format, ...) override __attribute__((format(scanf, 3, 4)));
    int eof(FileHandle* handle) override;
    int remove(const char* path) override;
    int rename(const char* oldPath, const char* newPath) override;
};

class FileHandleLibStdC : public FileHandle {
public:
    explicit FileHandleLibStdC(FILE* file) : file_(file) {}
    FILE* file() const { return file_; }

private:
    FILE* file_;
};

#endif
