#pragma once
// An order-entry-like form of the kit's input controls, shared by the scripted scenario, the
// pixel snapshots and the fuzz target: a name edit, a price and a quantity edit, a side combo
// with codes, an order-kind list with type-ahead, an editable ware combo and a font field with
// its button.
#include <string>

#include "Platform/VCL/Forms.h"
#include "Source/Controls/Qel_CmboBx.h"
#include "Source/Controls/Qel_Edits.h"

namespace InputFormTest {

class TInputForm : public TForm {
public:
    TInputForm() : TForm(nullptr) { CreateControls(); }

    TQelEdit* edtName = nullptr;
    TQelNumericEdit* edtPrice = nullptr;
    TQelNumericEdit* edtQty = nullptr;
    TQelComboBox* cbBS = nullptr;
    TQelComboBox* cbKind = nullptr;
    TQelComboBox* cbWare = nullptr;
    TQelButtonEdit* edtFont = nullptr;

private:
    template <class T>
    T* Add(const char* name, const char* caption, int top)
    {
        T* c = new T(this);
        c->SetName(name);
        c->SetParent(this);
        c->SetBounds(70, top, 120, 21);
        c->SetCaption(caption);
        return c;
    }

    void CreateControls()
    {
        SetBounds(0, 0, 220, 224);
        SetColor(clBtnFace);
        edtName = Add<TQelEdit>("edtName", "名称", 8);
        edtName->SetTabOnEnter(true);
        edtPrice = Add<TQelNumericEdit>("edtPrice", "价格", 38);
        edtPrice->SetIntegersOnly(false);
        edtPrice->SetDisplayFormat("0.##");
        edtPrice->SetMin(1);
        edtPrice->SetMax(1000);
        edtPrice->SetTabOnEnter(true);
        edtQty = Add<TQelNumericEdit>("edtQty", "数量", 68);
        edtQty->SetMin(1);
        edtQty->SetMax(100);
        edtQty->SetMaxLength(4);
        edtQty->SetTabOnEnter(true);
        cbBS = Add<TQelComboBox>("cbBS", "买卖", 98);
        cbBS->SetStyle(csDropDownList);
        cbBS->AddItemValue("买入", "B");
        cbBS->AddItemValue("卖出", "S");
        cbKind = Add<TQelComboBox>("cbKind", "类型", 128);
        cbKind->SetStyle(csDropDownList);
        for (const char* kind : {"A1 挂牌", "AB 摘牌", "B2 委托"})
            cbKind->Items()->Add(kind);
        cbWare = Add<TQelComboBox>("cbWare", "商品", 158);
        for (const char* ware : {"螺纹钢", "线材", "螺纹钢期货"})
            cbWare->Items()->Add(ware);
        cbWare->SetFrameHotTrack(true);
        cbWare->SetFrameHotColor(static_cast<TColor>(0x808040));
        edtFont = Add<TQelButtonEdit>("edtFont", "字体", 188);
        edtFont->SetReadOnly(true);
    }
};

} // namespace InputFormTest
