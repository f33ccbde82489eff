#pragma once
// The arrow keys of the animation screens while their graph page takes the keys.

#include <cstdint>

class CGraphWnd;

// LEFT, RIGHT, UP and DOWN go to the page's key handling with the held repeat count; any
// other key is not handled (false).
bool graph_page_arrow_key(CGraphWnd& page, uint32_t code, int32_t repeat);
