// Opening a contact card from the recent-calls list and closing it again:
// showDetialsView: builds the card in a later turn (the person read afresh
// from the address book for a known caller, made in memory for an unknown
// one), lays it out under the call's details and presents it; the 0.3 s of
// the transition itself are not counted. Known: Anna Smith's three missed
// calls; unknown: a number the book lacks.

#include <benchmark/benchmark.h>

#include <callhistory/CHManager.h>
#include <callhistory/CHRecentCall.h>
#include <foundation/NSArray.h>
#include <foundation/NSString.h>
#include <foundation/RunLoop.h>
#include <uikit/UIViewController.h>

#include <string_view>

#include "BenchRecentsMode.h"

namespace {

struct Screen {
    RefPtr<NSObject> mode;
    RefPtr<NSObject> bulletins;
    RefPtr<NSObject> known;
    RefPtr<NSObject> unknown;
};

Screen& screen()
{
    static Screen made = [] {
        auto recents = prepareRecentsMode();
        Screen s;
        s.mode = recents.mode;
        s.bulletins = recents.bulletins;
        auto manager = msgSend<RefPtr<NSObject>>(
            msgSend<RefPtr<NSObject>>(CHManager::classObject(), "alloc"_sel), "init"_sel);
        auto calls = msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel);
        for (const auto& object : *calls) {
            auto* call = static_cast<CHRecentCall*>(object.get());
            auto recordId = call->addressBookRecordId();
            bool isKnown = recordId && recordId->integerValue() >= 1;
            if (isKnown && !s.known)
                s.known = object;
            if (!isKnown && !s.unknown)
                s.unknown = object;
        }
        return s;
    }();
    return made;
}

void openAndClose(benchmark::State& state, bool known)
{
    Screen& s = screen();
    NSObject* call = known ? s.known.get() : s.unknown.get();
    for (auto _ : state) {
        msgSend(s.bulletins, "showDetialsView:"_sel, call);
        RunLoop::main().runUntilIdle();
        // The transition's own time is the platform's, on this device's real clock.
        state.PauseTiming();
        RunLoop::main().advanceClock(RunLoop::Seconds(UIViewController::transitionDuration));
        state.ResumeTiming();
        auto card = msgSend<RefPtr<NSObject>>(s.bulletins, "presentedViewController"_sel);
        if (!card) {
            state.SkipWithError("no card was presented");
            break;
        }
        msgSend(card, "dismissViewControllerAnimated:completion:"_sel, false, UIViewController::Completion());
        RunLoop::main().runUntilIdle();
    }
}

void knownCallersCard(benchmark::State& state)
{
    openAndClose(state, true);
}

void unknownCallersCard(benchmark::State& state)
{
    openAndClose(state, false);
}

} // namespace

BENCHMARK(knownCallersCard)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(unknownCallersCard)->Unit(benchmark::kMicrosecond)->Iterations(20);
