/*
 * Forwards construction to its base and preference requests to GetSelfParams.
 */
#include "Source/Frames/uJQFrameBase.h"

#include "Source/Units/uParams.h"

TJQFrameBase::TJQFrameBase(TComponent* owner) : TFrameContainerBase(owner) {}

TSelfParams* TJQFrameBase::Params()
{
    return GetSelfParams();
}
