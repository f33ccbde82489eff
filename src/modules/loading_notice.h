#pragma once
// "Loading..." for the whole of a list build or an opening; the input that came meanwhile
// is dropped, however the step ends.

#include "texts/message_texts.h"
#include "widgets/notify_wnd.h"

class LoadingNotice {
  public:
    LoadingNotice() { notice_.Begin(texts::Messages().Loading, false, true, 0, 100); }
    ~LoadingNotice() { notice_.EndAndFlushInput(); }
    LoadingNotice(const LoadingNotice&) = delete;
    LoadingNotice& operator=(const LoadingNotice&) = delete;

  private:
    widgets::NotifyProgress notice_;
};
