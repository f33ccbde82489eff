#include "texts/date_texts.h"

namespace texts {

CameraSection::CameraSection() : TextSection(L"Camera") {
    R6600_TEXTS_CAMERA(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

CameraSection& Camera() {
    static CameraSection section;
    return section;
}

DateFormatSection::DateFormatSection() : TextSection(L"DateFormat") {
    R6600_TEXTS_DATE_FORMAT(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

DateFormatSection& DateFormat() {
    static DateFormatSection section;
    return section;
}

DateTimeDlgSection::DateTimeDlgSection() : TextSection(L"DateTimeDlg") {
    R6600_TEXTS_DATE_TIME_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

DateTimeDlgSection& DateTimeDlg() {
    static DateTimeDlgSection section;
    return section;
}

DlgFindSection::DlgFindSection() : TextSection(L"DlgFind") {
    R6600_TEXTS_DLG_FIND(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

DlgFindSection& DlgFind() {
    static DlgFindSection section;
    return section;
}

}  // namespace texts
