#pragma once
// "Loading..." (or another text) for the whole of a list build, an opening or a clearing;
// the input that came meanwhile is dropped, however the step ends.

#include <string>

#include "texts/message_texts.h"
#include "widgets/notify_wnd.h"

class LoadingNotice {
  public:
    LoadingNotice() : LoadingNotice(texts::Messages().Loading) {}
    explicit LoadingNotice(const std::wstring& text) { notice_.Begin(text, false, true, 0, 100); }
    ~LoadingNotice() { notice_.EndAndFlushInput(); }
    LoadingNotice(const LoadingNotice&) = delete;
    LoadingNotice& operator=(const LoadingNotice&) = delete;

  private:
    widgets::NotifyProgress notice_;
};
