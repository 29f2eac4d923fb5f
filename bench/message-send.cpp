// Cost of a message send, plain and hooked, against a C++ virtual call, on one
// thread and on two at once (each thread with its own receiver, so only the
// runtime is shared between them).
//
// The baseline must stay a real virtual call: with a closed class hierarchy and
// a receiver whose type it can see, the compiler devirtualizes and inlines the
// call, and the loop then measures an addition. So the hierarchy has a second
// override and the receiver passes through an opaque barrier.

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

class Subtractor : public Adder {
    VM_DECLARE_CLASS(Subtractor, Adder)
public:
    long add(long a) override { return m_total -= a; }

protected:
    Subtractor() = default;
};

template <typename T> T* opaque(T* pointer)
{
    asm volatile("" : "+r"(pointer));
    return pointer;
}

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
VM_DEFINE_CLASS(Subtractor)
void Subtractor::registerClass(rt::ClassBuilder<Subtractor>&)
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
    Adder* target = opaque(adder.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(target->add(1));
}
BENCHMARK(virtualCall)->Threads(1)->Threads(2);

void messageSend(benchmark::State& state)
{
    RefPtr<Adder> adder = make<Adder>();
    Adder* target = opaque(adder.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(msgSend<long>(target, "add:"_sel, 1L));
}
BENCHMARK(messageSend)->Threads(1)->Threads(2);

void hookedMessageSend(benchmark::State& state)
{
    static bool hooked = [] {
        MSHookMessageEx(HookedAdder::classObject(), "add:"_sel, &hookedAdd, &s_previousAdd);
        return true;
    }();
    benchmark::DoNotOptimize(hooked);
    RefPtr<HookedAdder> adder = make<HookedAdder>();
    HookedAdder* target = opaque(adder.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(msgSend<long>(target, "add:"_sel, 1L));
}
BENCHMARK(hookedMessageSend)->Threads(1)->Threads(2);

} // namespace
