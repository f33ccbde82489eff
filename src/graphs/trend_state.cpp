/*
 * Holds the one trend state, built on the first call.
 */
#include "graphs/trend_state.h"

TrendState& trend_state() {
    static TrendState state;
    return state;
}
