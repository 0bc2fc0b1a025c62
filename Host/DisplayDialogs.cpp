#include "Host/DisplayDialogs.h"

#include "Host/FileDialogForm.h"
#include "Host/MessageBoxForm.h"

namespace {
int Installed = 0;
} // namespace

TDisplayDialogs::TDisplayDialogs()
    : FApplication(Application),
      FPreviousBox(FApplication->SetMessageBoxHandler(&ShowMessageBoxForm)),
      FPreviousFile(FApplication->SetFileDialogHandler(&ExecuteFileDialogForm))
{
    ++Installed;
}

TDisplayDialogs::~TDisplayDialogs()
{
    --Installed;
    FApplication->SetMessageBoxHandler(std::move(FPreviousBox));
    FApplication->SetFileDialogHandler(std::move(FPreviousFile));
}

bool TDisplayDialogs::InForce()
{
    return Installed > 0;
}
