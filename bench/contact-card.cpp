// Opening a contact card from the recent-calls list and closing it again:
// showDetialsView: builds the card in a later turn (the person read afresh
// from the address book for a known caller, made in memory for an unknown
// one), lays it out under the call's details and presents it; the 0.3 s of
// the transition itself are not counted. Known: Anna Smith's three missed
// calls; unknown: a number the book lacks. Then the card of a row that stands
// for many calls (10 to 100,000), opened and drawn as the screen shows it:
// the call-details header above the contact makes and draws only the summary
// rows that a screen can show.

#include <benchmark/benchmark.h>

#include <callhistory/CHManager.h>
#include <callhistory/CHRecentCall.h>
#include <foundation/NSArray.h>
#include <foundation/NSString.h>
#include <foundation/RunLoop.h>
#include <uikit/UIGraphics.h>
#include <uikit/UIView.h>
#include <uikit/UIViewController.h>
#include <uikit/UIViewRendering.h>

#include <callhistory/CallOccurrenceKeys.h>
#include <foundation/NSDictionary.h>

#include <string>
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

// Anna Smith's row standing for `calls` calls: hers, told apart by their
// unique ids, every tenth a connected FaceTime call.
RefPtr<CHRecentCall> rowOfCalls(int64_t calls)
{
    auto* known = static_cast<CHRecentCall*>(screen().known.get());
    auto row = CHRecentCall::create(*known);
    auto first = known->callOccurrences()->objectAs<NSDictionary>(0);
    NSArray::Objects occurrences;
    for (int64_t i = 0; i < calls; ++i) {
        auto occurrence = first->mutableCopy();
        occurrence->set(kCHCallOccurrenceUniqueIdKey, NSString::create("call-" + std::to_string(i)).get());
        if (i % 10 == 9) {
            occurrence->set(kCHCallOccurrenceCallTypeKey, NSNumber::create(8).get());
            occurrence->set(kCHCallOccurrenceDurationKey, NSNumber::create(125.0).get());
        }
        occurrences.push_back(std::move(occurrence));
    }
    row->setCallOccurrences(NSMutableArray::create(std::move(occurrences)).ptr());
    row->setMultiCall(YES);
    return row;
}

void cardOfARowOfManyCalls(benchmark::State& state)
{
    Screen& s = screen();
    auto row = rowOfCalls(state.range(0));
    CGRect bounds = msgSend<CGRect>(msgSend<RefPtr<NSObject>>(s.bulletins, "view"_sel), "bounds"_sel);
    UIGraphicsBeginImageContextWithOptions(bounds.size, false, 2);
    CGContextRef frame = UIGraphicsGetCurrentContext();
    for (auto _ : state) {
        msgSend(s.bulletins, "showDetialsView:"_sel, row.get());
        RunLoop::main().runUntilIdle();
        state.PauseTiming();
        RunLoop::main().advanceClock(RunLoop::Seconds(UIViewController::transitionDuration));
        state.ResumeTiming();
        auto card = msgSend<RefPtr<NSObject>>(s.bulletins, "presentedViewController"_sel);
        auto view = card ? msgSend<RefPtr<UIView>>(card, "view"_sel) : nullptr;
        if (!view) {
            state.SkipWithError("no card was presented");
            break;
        }
        view->layoutIfNeeded();
        UIViewRenderInContext(view.get(), frame);
        state.PauseTiming();
        msgSend(card, "dismissViewControllerAnimated:completion:"_sel, false, UIViewController::Completion());
        RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    UIGraphicsEndImageContext();
}

} // namespace

// Each opening waits out the transition on the real clock, untimed: a few suffice.
BENCHMARK(cardOfARowOfManyCalls)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(knownCallersCard)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(unknownCallersCard)->Unit(benchmark::kMicrosecond)->Iterations(20);
