#include "Source/Controls/Qel_TabOnEnter.h"

#include "Platform/VCL/Input.h"

bool TabForEnter(TWinControl& control, char& key)
{
    if (key != '\r')
        return false;
    key = 0;
    Input::PostKeyDown(&control, VK_TAB);
    return true;
}
