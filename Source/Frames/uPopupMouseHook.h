#pragma once

class TfrmContainerBase;

// The module-wide mouse hook of pop-up forms. It serves one slot: a pop-up form that a press
// outside it hides, when that form has no parent control yet its window is a child window of
// another one (and the press lands in that window's outermost ancestor). Forms here are either
// controls with a parent or top-level windows, so such a form cannot arise and every message
// passes on; no screen fills the slot.
void InstallPopupMouseHook();
void RemovePopupMouseHook();
bool PopupMouseHookInstalled();

TfrmContainerBase* PopupForm();
void SetPopupForm(TfrmContainerBase* form);
