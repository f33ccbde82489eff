#pragma once
// A stand-in owner window for the jobs of the tools: it runs a Processor job to its end and
// answers its questions from a script (Cancel once the script is used up), recording each
// question's text, style and caption.

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ui_poster.h"
#include "system/processor.h"

namespace tools_test {

struct Asked {
    std::wstring text;
    uint32_t style;
    std::wstring caption;
};

class Owner : public platform::UiPoster {
  public:
    bool Post(uint32_t, uint32_t, uintptr_t, intptr_t) override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++pending_;
        return true;
    }

    // Runs the job to its end; each question takes the next answer (and reply text).
    std::vector<Asked> Run(Processor& job, std::deque<std::pair<int32_t, std::wstring>> answers) {
        std::vector<Asked> asked;
        platform::set_ui_poster(this);
        job.SetOwner(1, kProcessorQuestionMessage);
        job.Start();
        while (job.IsRunning()) {
            bool question = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (pending_ > 0) {
                    --pending_;
                    question = true;
                }
            }
            if (question) {
                asked.push_back({job.QuestionText(), job.QuestionStyle(), job.QuestionCaption()});
                auto [answer, text] = answers.empty()
                                          ? std::pair{int32_t{1}, std::wstring()}
                                          : answers.front();
                if (!answers.empty())
                    answers.pop_front();
                if (!text.empty())
                    job.SetReplyText(text);
                job.Answer(answer);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        platform::set_ui_poster(nullptr);
        return asked;
    }

  private:
    std::mutex mutex_;
    int pending_ = 0;
};

}  // namespace tools_test
