// Random keys, characters, clicks, drags and wheel turns on the order-entry form of the kit's
// input controls: nothing may throw or crash, and every edit's text, selection and caret must
// stay whole GBK characters inside the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "Fuzz/FuzzWorld.h"
#include "Platform/Base/Clock.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Gfx/TextRender.h"
#include "Platform/Sys/Sound.h"
#include "Platform/VCL/Clipboard.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Input.h"
#include "Platform/Win/WindowSystem.h"
#include "Tests/Support/InputForm.h"

namespace {

// Reads the input as steps of three bytes: the first picks an action and the shift keys held, the
// other two its target, key or position. Each run empties the clipboard and builds its own world
// and form. After a step, pending messages are processed, then every target goes through Check,
// combo boxes by their edit part. The first broken rule prints its reason and aborts, which the
// fuzzer reports as a crash.
void Fail(const char* what)
{
    std::fprintf(stderr, "input form: %s\n", what);
    std::abort();
}

// Whether every lead byte has its trail byte after it.
bool WholeCharacters(const std::string& gbk)
{
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        if (!Gbk::IsLeadByte(static_cast<unsigned char>(gbk[i])))
            continue;
        auto trail = i + 1 < gbk.size() ? static_cast<unsigned char>(gbk[i + 1]) : 0;
        // A lead byte at the very end was given trail 0, so it fails here without a read past the
        // text.
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF)
            return false;
        // Steps over the trail byte, which may itself lie in the lead range and would then be
        // taken for a new character.
        ++i;
    }
    return true;
}

bool OnBoundary(const std::string& gbk, int pos)
{
    std::size_t i = 0;
    // Walks from the start because a byte alone does not tell lead from trail. With one two-byte
    // character and then 'x', positions 0, 2 and 3 are met exactly, while 1 is overshot to 2.
    while (i < static_cast<std::size_t>(pos))
        i += Gbk::CharSize(gbk, i);
    return i == static_cast<std::size_t>(pos);
}

void Check(const TCustomEdit* edit)
{
    if (!edit)
        return;
    const std::string& text = edit->GbkText();
    int length = edit->TextLength();
    int start = edit->SelStart();
    int end = start + edit->SelLength();
    // Must come before the boundary test: OnBoundary casts the position to unsigned and walks up
    // to it, so a negative one would run far past the text.
    if (start < 0 || end > length || edit->CaretPos() < 0 || edit->CaretPos() > length)
        Fail("selection or caret outside the text");
    if (!OnBoundary(text, start) || !OnBoundary(text, end) || !OnBoundary(text, edit->CaretPos()))
        Fail("selection or caret inside a character");
    if (!WholeCharacters(text))
        Fail("half a character in the text");
}

constexpr WORD Keys[] = {VK_LEFT, VK_RIGHT, VK_HOME, VK_END,   VK_DELETE, VK_BACK,  VK_RETURN, VK_TAB,
                         VK_UP,   VK_DOWN,  VK_F4,   VK_ESCAPE, VK_INSERT, VK_PRIOR, VK_NEXT,   'A',
                         'C',     'V',      'X',     '1',      VK_OEM_PERIOD, VK_OEM_MINUS, VK_SPACE};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzWorld world;
    Clipboard().Clear();
    InputFormTest::TInputForm form;
    form.Show();
    form.edtName->SetFocus();
    TControl* const targets[] = {form.edtName, form.edtPrice, form.edtQty, form.cbBS,
                                 form.cbKind,  form.cbWare,   form.edtFont};
    std::size_t i = 0;
    // Past the end every read gives 0, so four bytes make two steps, the second with a and b both
    // 0.
    auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
    while (i < size) {
        std::uint8_t op = next();
        std::uint8_t a = next();
        std::uint8_t b = next();
        TShiftState shift;
        // The same byte gives keys and action: 0x14 is 20, so bit 0x10 holds Shift and 20 % 10
        // runs case 0.
        if (op & 0x10)
            shift.Include(ssShift);
        if (op & 0x20)
            shift.Include(ssCtrl);
        if (op & 0x40)
            shift.Include(ssAlt);
        TControl* target = targets[a % std::size(targets)];
        switch (op % 10) {
        case 0:
            Input::Key(Keys[a % std::size(Keys)], shift);
            break;
        case 1:
            Input::Char(static_cast<char>(a));
            break;
        case 2:
            // The lead falls in 0x81 to 0xFE, the trail in 0x40 to 0xFE. That includes 0x7F (b =
            // 63), which WholeCharacters rejects, so the edit must cope with such a pair.
            Input::Char(static_cast<char>(0x81 + a % 0x7E));
            Input::Char(static_cast<char>(0x40 + b % 0xBF));
            break;
        case 3:
            Input::Click(target, b % 130 - 4, a % 25 - 2, shift);
            break;
        case 9:
            Input::Click(form.edtFont->GetButton(b & 1 ? 1 : 2), 5, 5);
            break;
        case 4:
            Input::MouseWheel(target, 5, 5, (b & 1) ? WHEEL_DELTA : -WHEEL_DELTA, shift);
            break;
        case 5:
            world.Fake.Advance(static_cast<std::uint32_t>(b) * 20);
            break;
        case 6:
            Input::MouseDown(target, b % 120, 5);
            Input::MouseMove(target, a % 120, 5, {ssLeft});
            Input::MouseUp(target, a % 120, 5);
            break;
        case 7:
            Clipboard().SetAsText(Gbk::ToUtf8(std::string{static_cast<char>(a), static_cast<char>(b), 'x'}));
            break;
        default:
            // Reached by remainder 8: one such step opens the list, and a later one clicks in it
            // if it is still open.
            if (auto* list = form.cbKind->ListWindow(); list->Visible())
                Input::Click(list, 5, b % list->Height());
            else
                form.cbKind->SetDroppedDown(true);
            break;
        }
        Application->ProcessMessages();
        for (TControl* c : targets) {
            Check(dynamic_cast<TCustomEdit*>(c));
            if (auto* combo = dynamic_cast<TCustomComboBox*>(c)) {
                Check(combo->EditPart());
                if (combo->ItemIndex() < -1 || combo->ItemIndex() >= combo->Items()->Count())
                    Fail("item index outside the items");
            }
        }
        if (form.edtQty->Focused() && form.edtQty->TextLength() > form.edtQty->MaxLength())
            Fail("typed past MaxLength");
    }
    return 0;
}
