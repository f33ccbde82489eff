#include "texts/balancing_texts.h"

namespace texts {

BalancerSection::BalancerSection() : TextSection(L"Balancer") {
    R6600_TEXTS_BALANCER(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

BalancerSection& Balancer() {
    static BalancerSection section;
    return section;
}

BalancerErrorSection::BalancerErrorSection() : TextSection(L"BalancerError") {
    R6600_TEXTS_BALANCER_ERROR(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

BalancerErrorSection& BalancerError() {
    static BalancerErrorSection section;
    return section;
}

}  // namespace texts
