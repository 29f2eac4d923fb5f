// Cost of a message send, plain and hooked, against a C++ virtual call.

#include <benchmark/benchmark.h>

#include <runtime/ClassBuilder.h>
#include <substrate/Substrate.h>

namespace {

class Adder : public NSObject {
    VM_DECLARE_CLASS(Adder, NSObject)
public:
    virtual long add(long a) { return m_total += a; }

protected:
    Adder() = default;
    long m_total {0};
};

class HookedAdder : public Adder {
    VM_DECLARE_CLASS(HookedAdder, Adder)
protected:
    HookedAdder() = default;
};

} // namespace

VM_DEFINE_CLASS(Adder)
void Adder::registerClass(rt::ClassBuilder<Adder>& b)
{
    b.method<&Adder::add>("add:");
}
VM_DEFINE_CLASS(HookedAdder)
void HookedAdder::registerClass(rt::ClassBuilder<HookedAdder>&)
{
}

namespace {

long (*s_previousAdd)(id, SEL, long);
long hookedAdd(id self, SEL cmd, long a)
{
    return s_previousAdd(self, cmd, a);
}

void virtualCall(benchmark::State& state)
{
    RefPtr<Adder> adder = make<Adder>();
    Adder* target = adder.get();
    benchmark::DoNotOptimize(target);
    for (auto _ : state)
        benchmark::DoNotOptimize(target->add(1));
}
BENCHMARK(virtualCall);

void messageSend(benchmark::State& state)
{
    RefPtr<Adder> adder = make<Adder>();
    SEL add = sel_registerName("add:");
    for (auto _ : state)
        benchmark::DoNotOptimize(msgSend<long>(adder, add, 1L));
}
BENCHMARK(messageSend);

void hookedMessageSend(benchmark::State& state)
{
    static bool hooked = [] {
        MSHookMessageEx(HookedAdder::classObject(), sel_registerName("add:"), &hookedAdd, &s_previousAdd);
        return true;
    }();
    benchmark::DoNotOptimize(hooked);
    RefPtr<HookedAdder> adder = make<HookedAdder>();
    SEL add = sel_registerName("add:");
    for (auto _ : state)
        benchmark::DoNotOptimize(msgSend<long>(adder, add, 1L));
}
BENCHMARK(hookedMessageSend);

} // namespace
