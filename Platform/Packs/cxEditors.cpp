/*
 * Gives the text a cell shows for a field's value and builds the settings object that belongs to
 * an editor kind.
 */
#include "Platform/Packs/cxEditors.h"

#include "Platform/Base/FloatFormat.h"

std::string TcxImageComboBoxProperties::DisplayText(const std::string& value, const double*) const
{
    // The first item with an equal value wins; a duplicate further down is not reached.
    for (const TcxImageComboBoxItem& item : Items)
        if (item.Value == value)
            return item.Description;
    return value;
}

std::string TcxCalcEditProperties::DisplayText(const std::string& value, const double* number) const
{
    // Without a number or without a format the text is shown as it came.
    if (!number || DisplayFormat.empty())
        return value;
    return FormatFloat(DisplayFormat, *number);
}

std::unique_ptr<TcxCustomEditProperties> CreateEditProperties(TcxEditKind kind)
{
    switch (kind) {
    case TcxEditKind::CheckBox:
        return std::make_unique<TcxCheckBoxProperties>();
    case TcxEditKind::HyperLink:
        return std::make_unique<TcxHyperLinkEditProperties>();
    case TcxEditKind::ProgressBar:
        return std::make_unique<TcxProgressBarProperties>();
    case TcxEditKind::GlyphCheckBox:
        return std::make_unique<TcxGlyphCheckBoxProperties>();
    case TcxEditKind::ButtonEdit:
        return std::make_unique<TcxButtonEditProperties>();
    case TcxEditKind::ImageComboBox:
        return std::make_unique<TcxImageComboBoxProperties>();
    case TcxEditKind::CalcEdit:
        return std::make_unique<TcxCalcEditProperties>();
    case TcxEditKind::Text:
        break;
    }
    // Text breaks out of the switch and shares this return with any value outside the enumeration,
    // so the result is never null.
    return std::make_unique<TcxTextEditProperties>();
}
