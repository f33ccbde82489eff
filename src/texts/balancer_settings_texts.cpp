#include "texts/balancer_settings_texts.h"

namespace texts {

BalancerBasicDlgSection::BalancerBasicDlgSection() : TextSection(L"BalancerBasicDlg") {
    R6600_TEXTS_BALANCER_BASIC_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

BalancerBasicDlgSection& BalancerBasicDlg() {
    static BalancerBasicDlgSection section;
    return section;
}

BalancerRotorDlgSection::BalancerRotorDlgSection() : TextSection(L"BalancerRotorDlg") {
    R6600_TEXTS_BALANCER_ROTOR_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

BalancerRotorDlgSection& BalancerRotorDlg() {
    static BalancerRotorDlgSection section;
    return section;
}

BalancerProtocolSection::BalancerProtocolSection() : TextSection(L"BalancerProtocol") {
    R6600_TEXTS_BALANCER_PROTOCOL(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

BalancerProtocolSection& BalancerProtocol() {
    static BalancerProtocolSection section;
    return section;
}

}  // namespace texts
