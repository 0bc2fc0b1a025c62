#pragma once
#include "Source/Controls/Qel_Panels.h"
#include "Source/Frames/uFrameBase.h"

// The framed container every frame lays out in.
class TFrameContainerBase : public TFrameBase {
    YJ_CLASS(TFrameContainerBase, TFrameBase)
public:
    explicit TFrameContainerBase(TComponent* owner);

    TQelContainer* QelContainer = nullptr;
};
