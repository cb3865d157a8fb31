#include "secretfile.h"

#include "filesystempath.h"

#include <windows.h>
#include <sddl.h>

namespace {
QString lastError()
{
    return qt_error_string(int(GetLastError()));
}

bool writeAll(HANDLE handle, const QByteArray &content)
{
    DWORD written = 0;
    return WriteFile(handle, content.constData(), DWORD(content.size()), &written, nullptr)
           && written == DWORD(content.size()) && FlushFileBuffers(handle);
}
} // namespace

bool SecretFile::write(const QString &path, const QByteArray &content, QString *problem)
{
    // A protected access list with one entry, full access for the file's owner: nothing is
    // inherited from the folder, so no one else may open the file from its first moment.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)", SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
        *problem = lastError();
        return false;
    }
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    const std::wstring native = FileSystemPath::of(path).wstring();
    const HANDLE handle = CreateFileW(native.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    LocalFree(descriptor);
    if (handle == INVALID_HANDLE_VALUE) {
        *problem = lastError();
        return false;
    }
    const bool written = writeAll(handle, content);
    if (!written)
        *problem = lastError();
    CloseHandle(handle);
    if (!written)
        DeleteFileW(native.c_str());
    return written;
}
