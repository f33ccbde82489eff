/*
 * Routes the four arrow key codes to the matching handlers of a graph page and returns their
 * answer, so the caller learns whether the key was used.
 */
#include "animation/screens/graph_page_keys.h"

#include "graphs/graph_page.h"
#include "platform/ui/virtual_keys.h"

bool graph_page_arrow_key(CGraphWnd& page, uint32_t code, int32_t repeat) {
    switch (code) {
        case ui::VK_LEFT:
            return page.OnLeftKey(repeat);
        case ui::VK_RIGHT:
            return page.OnRightKey(repeat);
        case ui::VK_UP:
            return page.OnUpKey(repeat);
        case ui::VK_DOWN:
            return page.OnDownKey(repeat);
        default:
            return false;
    }
}
