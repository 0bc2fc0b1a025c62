#pragma once
#include "Platform/VCL/Controls.h"

// TabOnEnter of the kit's edit, memo and combo box: Enter is swallowed and a Tab key posted in
// its place, so the focus moves on as Tab would move it. Returns whether key was Enter.
bool TabForEnter(TWinControl& control, char& key);
