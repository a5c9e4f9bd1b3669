/*
 * Implements the process-wide file interface over buffered standard I/O. open() first checks
 * through the OS seam that the path is absent or a regular file, then wraps the stream in a
 * FileHandleLibStdC. Every other call unwraps the handle with streamOf, and a handle of any other
 * type gets the platform's failure value instead of a stream access. closeWritten in the base
 * class combines the stream's error flag with the close result.
 */
#include "FileIO.h"

#include <cerrno>
#include <cstdarg>
#include <sys/stat.h>

#include "os/OsSeam.h"

namespace {

// A handle that open() did not make is a programming error; it is refused as the platform
// refuses a bad stream, never dereferenced.
FILE* streamOf(FileHandle* handle) {
    // Only handles that this implementation created carry a stream; any other FileHandle subclass
    // yields null.
    FileHandleLibStdC* own = dynamic_cast<FileHandleLibStdC*>(handle);
    return own != nullptr ? own->file() : nullptr;
}

// Whether PATH may be opened as a file: it does not exist yet (a write creates it, a read fails
// in the open) or it is a regular file. Checked before the open because opening a FIFO waits for
// its other end.
bool openableAsFile(const char* path) {
    struct stat st;
    // A path that does not exist is allowed, so that a write mode can create it; any other stat
    // failure keeps its errno and refuses the path.
    if (osSeam().statPath(path, &st) != 0)
        return errno == ENOENT;
    if (S_ISREG(st.st_mode))
        return true;
    // Sets errno so a caller reporting it shows why a directory, device or FIFO was refused.
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
}

} // namespace

FileIO* FileIO::getInstance() {
    static FileIOLibStdC instance;
    return &instance;
}

int FileIO::closeWritten(FileHandle* handle) {
    // The error flag is read before close, because close deletes the handle.
    const bool failed = error(handle) != 0;
    return close(handle) == 0 && !failed ? 0 : -1;
}

FileHandle* FileIOLibStdC::open(const char* path, const char* mode) {
    if (path == nullptr || !openableAsFile(path))
        return nullptr;
    FILE* file = osSeam().openStream(path, mode);
    if (file == nullptr) {
        return nullptr;
    }
    FileHandle* handle = new FileHandleLibStdC(file);
    // The header states that the allocator returns null rather than throwing; in that case the
    // stream is closed so it does not stay open without a handle.
    if (handle == nullptr) {
        fclose(file);
    }
    return handle;
}

int FileIOLibStdC::close(FileHandle* handle) {
    FILE* file = streamOf(handle);
    if (file == nullptr) {
        return EOF;
    }
    int result = fclose(file);
    // The handle is deleted whatever fclose returned, so the caller must not use it again even
    // after a failed close.
    delete handle;
    return result;
}

int FileIOLibStdC::read(void* buffer, size_t size, size_t count, FileHandle* handle) {
    FILE* file = streamOf(handle);
    return file != nullptr ? static_cast<int>(fread(buffer, size, count, file)) : 0;
}

int FileIOLibStdC::write(const void* data, size_t size, size_t count, FileHandle* handle) {
    FILE* file = streamOf(handle);
    return file != nullptr ? static_cast<int>(fwrite(data, size, count, file)) : 0;
}

int FileIOLibStdC::seek(FileHandle* handle, int32_t offset, int origin) {
    FILE* file = streamOf(handle);
    if (file == nullptr) {
        return -1;
    }
    // Maps this interface's two extra origins onto the platform's; the platform's own 0, 1 and 2
    // pass through unchanged.
    if (origin == SEEK_FROM_START) {
        origin = SEEK_SET;
    } else if (origin == SEEK_FROM_END) {
        origin = SEEK_END;
    }
    return fseek(file, offset, origin);
}

int32_t FileIOLibStdC::tell(FileHandle* handle) {
    FILE* file = streamOf(handle);
    return file != nullptr ? static_cast<int32_t>(ftell(file)) : -1;
}

int FileIOLibStdC::printf(FileHandle* handle, const char* format, ...) {
    FILE* file = streamOf(handle);
    if (file == nullptr) {
        return -1;
    }
    va_list values;
    va_start(values, format);
    int written = vfprintf(file, format, values);
    va_end(values);
    return written;
}

char* FileIOLibStdC::gets(char* buffer, int size, FileHandle* handle) {
    FILE* file = streamOf(handle);
    return file != nullptr ? fgets(buffer, size, file) : nullptr;
}

int FileIOLibStdC::error(FileHandle* handle) {
    FILE* file = streamOf(handle);
    // A handle without a stream reports 1, so closeWritten treats it as a failed write.
    return file != nullptr ? ferror(file) : 1;
}

int FileIOLibStdC::scanf(FileHandle* handle, const char* format, ...) {
    FILE* file = streamOf(handle);
    if (file == nullptr) {
        return EOF;
    }
    va_list values;
    va_start(values, format);
    int assigned = vfscanf(file, format, values);
    va_end(values);
    return assigned;
}

int FileIOLibStdC::eof(FileHandle* handle) {
    FILE* file = streamOf(handle);
    // A handle without a stream reports end of file, so a read loop that checks eof stops.
    return file != nullptr ? feof(file) : 1;
}

// Any failure of the OS seam's unlink becomes -1.
int FileIOLibStdC::remove(const char* path) { return osSeam().unlinkPath(path) == 0 ? 0 : -1; }

int FileIOLibStdC::rename(const char* oldPath, const char* newPath) {
    return osSeam().renamePath(oldPath, newPath) == 0 ? 0 : -1;
}
