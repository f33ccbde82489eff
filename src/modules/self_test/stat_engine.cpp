/*
 * Runs a hardware poll loop on a worker thread and hands results to other threads as copies. Run
 * connects, starts statistics mode, then alternates between reading a reply, publishing it and
 * comparing the wanted request with the one last sent. The request travels in and the record and
 * error text travel out, under separate locks, so no lock is held during a hardware call.
 */
#include "modules/self_test/stat_engine.h"

#include "acquisition/device/signal_source_hw.h"
#include "instrument/instrument.h"

// The thread has to end here, while the locks and the record that Run uses still exist.
StatEngine::~StatEngine() {
    Stop();
    Join();
}

void StatEngine::SetRequest(const StatRequest& request) {
    std::lock_guard<std::mutex> guard(requestLock_);
    request_ = request;
}

StatRequest StatEngine::Request() const {
    std::lock_guard<std::mutex> guard(requestLock_);
    return request_;
}

StatusRecord StatEngine::Latest() const {
    std::lock_guard<std::mutex> guard(recordLock_);
    return record_;
}

std::wstring StatEngine::LastError() const {
    std::lock_guard<std::mutex> guard(recordLock_);
    return lastError_;
}

void StatEngine::Fail(const wchar_t* text) {
    std::lock_guard<std::mutex> guard(recordLock_);
    lastError_ = text;
}

void StatEngine::Run() {
    {
        std::lock_guard<std::mutex> guard(recordLock_);
        lastError_.clear();
        record_ = StatusRecord();
    }
    SignalSourceHw source;
    Instrument& inst = instrument();
    source.Init(inst.moduleCount > 0 ? inst.GetModule(0) : nullptr);
    if (!source.Connect()) {
        Fail(L"Error while connecting.");
        return;
    }
    // The loop compares against this copy, so a request set several times between two replies is
    // sent once, with its latest value.
    StatRequest sent = Request();
    if (!source.SendStatisticsMode(sent.tacho != 0, sent.frequency, true)) {
        Fail(L"Error while starting.");
        source.Disconnect();
        return;
    }
    uint32_t replies = 0;
    while (ShouldRun()) {
        ++replies;
        SignalSourceHw::Statistics s;
        if (!source.ReadStatistics(s)) {
            // A stop asked while the read waited is no failure: the read time-out ended it.
            if (!ShouldRun())
                break;
            // From here the exit resets statistics mode before it disconnects, as the regular end
            // does.
            Fail(L"Error while reading values.");
            source.ResetStatistics();
            source.Disconnect();
            return;
        }
        {
            std::lock_guard<std::mutex> guard(recordLock_);
            record_.replies = replies;
            record_.tachoPeriod = s.tachoPeriod;
            record_.battery = s.battery;
            record_.insideTemperature = s.insideTemperature;
            record_.outsideTemperature = s.outsideTemperature;
        }
        const StatRequest wanted = Request();
        if (!(wanted == sent)) {
            if (!source.SendStatisticsMode(wanted.tacho != 0, wanted.frequency, false)) {
                Fail(L"Error while setting.");
                source.ResetStatistics();
                source.Disconnect();
                return;
            }
            sent = wanted;
        }
    }
    source.ResetStatistics();
    source.Disconnect();
}
