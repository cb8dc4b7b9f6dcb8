/*
 * Reads a combo box entry in two messages, first its length and then its characters.
 */
#include "platform/classlib/Controls.h"

namespace classlib {

std::u16string ComboBox::GetLBText(int index) const {
    int n = static_cast<int>(ce::SendMessage(Handle(), ce::CB_GETLBTEXTLEN, static_cast<ce::WPARAM>(index), 0));
    if (n <= 0) return u"";
    // The length leaves out the terminating null: 5 characters need room for 6, and the resize
    // below drops the extra one.
    std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
    int got = static_cast<int>(ce::SendMessage(Handle(), ce::CB_GETLBTEXT, static_cast<ce::WPARAM>(index),
                                               reinterpret_cast<ce::LPARAM>(text.data())));
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

}  // namespace classlib
