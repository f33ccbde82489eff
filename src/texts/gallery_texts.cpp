#include "texts/gallery_texts.h"

namespace texts {

GalerySection::GalerySection() : TextSection(L"Galery") {
    R6600_TEXTS_GALERY(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

GalerySection& Galery() {
    static GalerySection section;
    return section;
}

IRCameraSection::IRCameraSection() : TextSection(L"IRCamera") {
    R6600_TEXTS_IRCAMERA(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

IRCameraSection& IRCamera() {
    static IRCameraSection section;
    return section;
}

}  // namespace texts
