/*
 * Runs the open and save dialogs through the application's handler, working on a copy so that a
 * cancel leaves the stored request unchanged.
 */
#include "Platform/VCL/Dialogs.h"

bool TSaveDialog::Execute()
{
    TFileDialogHandler handler = Application->FileDialogHandler();
    if (!handler)
        return false;
    TFileDialogRequest request = FRequest;
    request.Kind = FKind;
    if (!handler(request) || request.FileName.empty())
        return false;
    // A dot in a folder name is no extension: "/a.b/log" with "txt" becomes "/a.b/log.txt".
    const std::size_t slash = request.FileName.find_last_of('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    if (!FRequest.DefaultExt.empty() && request.FileName.find('.', base) == std::string::npos)
        request.FileName += "." + FRequest.DefaultExt;
    FRequest.FileName = request.FileName;
    FRequest.FilterIndex = request.FilterIndex;
    return true;
}
