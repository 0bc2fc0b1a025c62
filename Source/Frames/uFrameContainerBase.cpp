#include "Source/Frames/uFrameContainerBase.h"

TFrameContainerBase::TFrameContainerBase(TComponent* owner) : TFrameBase(owner)
{
    QelContainer = new TQelContainer(this);
    QelContainer->SetName("QelContainer");
    QelContainer->SetParent(this);
    QelContainer->SetAlign(alClient);
    QelContainer->SetFrameWidth(5);
}
