#pragma once
// The style every page starts from: the usual presentation of the HTML elements (blocks,
// headings, lists, tables, links, pictures), which a page's own style sheets refine.

namespace html {

// The style sheet text (CSS), a constant.
const char* default_page_style();

}  // namespace html
