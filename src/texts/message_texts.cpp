#include "texts/message_texts.h"

#include "core/param_texts.h"

namespace texts {

MessagesSection::MessagesSection() : TextSection(L"Messages") {
    R6600_TEXTS_MESSAGES(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

MessagesSection& Messages() {
    static MessagesSection section;
    return section;
}

}  // namespace texts
