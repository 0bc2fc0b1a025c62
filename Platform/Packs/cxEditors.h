#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gfx/Bitmap.h"
#include "Platform/VCL/Controls.h"

class TcxGridDBColumn;

enum TcxAlignmentVert { vaTop, vaBottom, vaCenter };

struct TcxEditAlignment {
    TAlignment Horz = taLeftJustify;
    TcxAlignmentVert Vert = vaTop;
};

// The editor kinds a grid column shows its cells with.
enum class TcxEditKind { Text, CheckBox, HyperLink, ProgressBar, GlyphCheckBox, ButtonEdit, ImageComboBox, CalcEdit };

// A column's editor settings ("Properties"): how a cell's value is shown and what a click on it
// does. The grid draws each kind; the text shown is DisplayText of the field's text.
class TcxCustomEditProperties {
public:
    virtual ~TcxCustomEditProperties() = default;
    virtual TcxEditKind Kind() const = 0;
    // The text a cell shows for the field's text (value) and, when it is a number, its value.
    virtual std::string DisplayText(const std::string& value, const double* number) const
    {
        (void)number;
        return value;
    }

    TcxEditAlignment Alignment;
    bool ReadOnly = false;
};

class TcxTextEditProperties : public TcxCustomEditProperties {
public:
    TcxEditKind Kind() const override { return TcxEditKind::Text; }
};

enum TcxCheckBoxNullValueShowingStyle { nssUnchecked, nssInactive, nssGrayedChecked };

// A check box: checked when the value's text equals ValueChecked, greyed for ValueGrayed.
// ImmediatePost posts the data set as soon as a click changed the value.
class TcxCheckBoxProperties : public TcxCustomEditProperties {
public:
    TcxEditKind Kind() const override { return TcxEditKind::CheckBox; }
    std::string DisplayText(const std::string&, const double*) const override { return {}; }

    std::string ValueChecked = "True";
    std::string ValueUnchecked = "False";
    std::string ValueGrayed;
    TcxCheckBoxNullValueShowingStyle NullStyle = nssGrayedChecked;
    bool ImmediatePost = false;
    std::function<void(TObject* sender)> OnChange;
};

// A check box drawn with a picture when checked.
class TcxGlyphCheckBoxProperties : public TcxCheckBoxProperties {
public:
    TcxEditKind Kind() const override { return TcxEditKind::GlyphCheckBox; }
    TBitmap Glyph;
    int GlyphCount = 1;
};

// A link-looking text. A click (a single one with SingleClick) raises OnStartClick with the
// column as sender: the grid never opens the link itself, since the text comes from data.
class TcxHyperLinkEditProperties : public TcxCustomEditProperties {
public:
    TcxEditKind Kind() const override { return TcxEditKind::HyperLink; }
    std::string Prefix;
    bool SingleClick = false;
    std::function<void(TObject* sender)> OnStartClick;
};

// A bar filled to the value's share of Min..Max.
class TcxProgressBarProperties : public TcxCustomEditProperties {
public:
    TcxEditKind Kind() const override { return TcxEditKind::ProgressBar; }
    std::string DisplayText(const std::string&, const double*) const override { return {}; }
    int BorderWidth = 0;
    double Min = 0;
    double Max = 100;
};

// A text with a button at the cell's right edge that raises OnButtonClick.
class TcxButtonEditProperties : public TcxCustomEditProperties {
public:
    TcxEditKind Kind() const override { return TcxEditKind::ButtonEdit; }
    std::function<void(TObject* sender, int buttonIndex)> OnButtonClick;
};

struct TcxImageComboBoxItem {
    std::string Value;
    std::string Description;
};

// Shows the description of the item whose value equals the cell's text; a text no item has is
// shown as it is.
class TcxImageComboBoxProperties : public TcxCustomEditProperties {
public:
    TcxEditKind Kind() const override { return TcxEditKind::ImageComboBox; }
    std::string DisplayText(const std::string& value, const double* number) const override;
    std::vector<TcxImageComboBoxItem> Items;
};

// A number shown through DisplayFormat (FormatFloat); a text that is no number as it is.
// Numbers stand at the right unless told otherwise.
class TcxCalcEditProperties : public TcxCustomEditProperties {
public:
    TcxCalcEditProperties() { Alignment.Horz = taRightJustify; }
    TcxEditKind Kind() const override { return TcxEditKind::CalcEdit; }
    std::string DisplayText(const std::string& value, const double* number) const override;
    std::string DisplayFormat;
};

std::unique_ptr<TcxCustomEditProperties> CreateEditProperties(TcxEditKind kind);
