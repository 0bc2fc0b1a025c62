#pragma once
#include "Source/Frames/uFrameContainerBase.h"

class TSelfParams;

// The base of every trading screen: a framed container that reaches the preferences.
class TJQFrameBase : public TFrameContainerBase {
    YJ_CLASS(TJQFrameBase, TFrameContainerBase)
public:
    explicit TJQFrameBase(TComponent* owner);
    static TSelfParams* Params();
};
