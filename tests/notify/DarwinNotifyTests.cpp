/*
 * Checks how Darwin notifications travel between processes and within one, over sockets kept in a
 * folder under the device root. Tests register Recorder objects as observers, post from a separate
 * tool process, from this process or as raw datagrams, then turn the main run loop until the
 * recorders hold what is expected. The device root has to be settled before observers are added,
 * since the process's socket is looked up under it by process id. One table of datagrams serves
 * both the decoder and the listening socket.
 */
#include "NotifyTestFixture.h"

#include <notify/DarwinDatagram.h>
#include <notify/DarwinNotifyCenter.h>
#include <notify/SocketFolder.h>
#include <notify/notify.h>

#include <fstream>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>

using namespace std::string_literals;

namespace {

constexpr const char* postedName = "com.velmora.test.posted";

// The recorder's address is the observer's identity: callbacks get it back, and the fixture's
// TearDown removes observers by it, so the recorder has to come from makeRecorder(), whose deque
// keeps addresses stable as it grows.
void addObserver(Recorder& recorder, const char* name,
    CFNotificationSuspensionBehavior behavior = CFNotificationSuspensionBehaviorDeliverImmediately)
{
    CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), &recorder, recordDelivery,
        NSString::create(name).get(), nullptr, behavior);
}

void expectBareDarwinDelivery(const Delivery& delivery, const std::string& name)
{
    EXPECT_EQ(delivery.name, name);
    EXPECT_EQ(delivery.center, CFNotificationCenterGetDarwinNotifyCenter());
    EXPECT_TRUE(delivery.onMainThread);
    EXPECT_EQ(delivery.object, nullptr);
    EXPECT_EQ(delivery.userInfo, nullptr);
}

// A socket bound at the path and closed without removing its file, as a
// process leaves it when it dies.
bool leaveStaleSocket(const std::filesystem::path& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Strictly less than the array, because copy() writes no terminating NUL; the zeroed address
    // supplies it in the last byte. With the 108 bytes Linux has, 107 is the longest path taken.
    if (path.string().size() >= sizeof address.sun_path)
        return false;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    bool bound = fd >= 0 && !bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (fd >= 0)
        close(fd);
    return bound;
}

bool sendDatagram(const std::filesystem::path& path, const std::string& bytes)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    // An empty datagram counts as sent, since sendto() then returns 0, which equals bytes.size();
    // a failure returns -1.
    bool sent = fd >= 0
        && sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address)
            == static_cast<ssize_t>(bytes.size());
    if (fd >= 0)
        close(fd);
    return sent;
}

struct RootCase {
    const char* label;
    // Added below the test's root to make it longer.
    size_t extraLength;
    bool socketPathFitsAnAddress;
};

class DarwinAcrossProcessesTest : public NotifyTest, public testing::WithParamInterface<RootCase> { };

TEST_P(DarwinAcrossProcessesTest, PostFromAnotherProcessReachesObserversOfThatNameOnly)
{
    // A directory name of 120 characters is by itself longer than the 107 a Linux socket address
    // holds, so the path cannot fit wherever the temporary directory lies. The root changes before
    // observers are added because real() below resolves against the new one.
    if (GetParam().extraLength)
        useDeviceRoot(m_root / std::string(GetParam().extraLength, 'r'));
    auto& first = makeRecorder();
    auto& other = makeRecorder();
    auto& second = makeRecorder();
    addObserver(first, postedName);
    addObserver(other, "com.velmora.test.other");
    addObserver(second, postedName, CFNotificationSuspensionBehaviorHold);
    auto socketPath = real(notify::socketFolderDevicePath) / std::to_string(getpid());
    ASSERT_TRUE(std::filesystem::is_socket(socketPath));
    ASSERT_EQ(socketPath.string().size() < sizeof(sockaddr_un::sun_path), GetParam().socketPathFitsAnAddress);

    // The tool has exited before the run loop turns here, so the post cannot depend on this
    // process's main thread answering it. Passing the root makes both processes use the same
    // socket folder.
    ASSERT_EQ(runNotifyTool({"--root", m_root.string(), "post", postedName}), 0);
    ASSERT_TRUE(waitFor([&] { return first.deliveries.size() == 1 && second.deliveries.size() == 1; }));
    // One datagram is delivered in one turn to every observer of its name, so
    // an observer of another name would have been called by now.
    EXPECT_TRUE(other.deliveries.empty());
    expectBareDarwinDelivery(first.deliveries[0], postedName);
    expectBareDarwinDelivery(second.deliveries[0], postedName);
    // Sequence numbers come from one counter shared by the recorders, which makes order comparable
    // between two of them.
    EXPECT_LT(first.deliveries[0].sequence, second.deliveries[0].sequence) << "registration order";
}

INSTANTIATE_TEST_SUITE_P(Roots, DarwinAcrossProcessesTest,
    testing::Values(RootCase {"ShortRoot", 0, true}, RootCase {"RootTooLongForASocketAddress", 120, false}),
    [](const auto& info) { return std::string(info.param.label); });

using DarwinNotifyTest = NotifyTest;

TEST_F(DarwinNotifyTest, EveryBehaviourIsRecordedAndDeliversPostsOfThisProcess)
{
    const CFNotificationSuspensionBehavior behaviors[]
        = {CFNotificationSuspensionBehaviorDrop, CFNotificationSuspensionBehaviorCoalesce,
            CFNotificationSuspensionBehaviorHold, CFNotificationSuspensionBehaviorDeliverImmediately};
    std::vector<Recorder*> recorders;
    for (auto behavior : behaviors) {
        recorders.push_back(&makeRecorder());
        addObserver(*recorders.back(), postedName, behavior);
    }
    auto* removed = recorders[1];
    CFNotificationCenterRemoveObserver(
        CFNotificationCenterGetDarwinNotifyCenter(), removed, NSString::create(postedName).get(), nullptr);

    using Listed = std::pair<const void*, CFNotificationSuspensionBehavior>;
    std::vector<Listed> listed, expected;
    for (auto& info : notify::darwinObservers()) {
        EXPECT_EQ(info.name, postedName);
        listed.emplace_back(info.observer, info.behavior);
    }
    for (size_t index = 0; index < recorders.size(); ++index) {
        if (recorders[index] != removed)
            expected.emplace_back(recorders[index], behaviors[index]);
    }
    EXPECT_EQ(listed, expected);

    // Both ways of posting; the object and user info do not travel.
    auto userInfo = NSDictionary::create({{NSString::create("key"), NSString::create("value")}});
    // The object and user info passed here are not null, so the null checks in
    // expectBareDarwinDelivery show that they were dropped on the way.
    CFNotificationCenterPostNotification(CFNotificationCenterGetDarwinNotifyCenter(),
        NSString::create(postedName).get(), recorders[0], userInfo.get(), true);
    EXPECT_EQ(notify_post(postedName), NOTIFY_STATUS_OK);
    // The last recorder was registered last and observers are called in registration order, so
    // once it has both posts the earlier ones have theirs, and the removed one would have too.
    ASSERT_TRUE(waitFor([&] { return recorders.back()->deliveries.size() == 2; }));
    for (auto* recorder : recorders) {
        ASSERT_EQ(recorder->deliveries.size(), recorder == removed ? 0u : 2u);
        for (auto& delivery : recorder->deliveries)
            expectBareDarwinDelivery(delivery, postedName);
    }
}

TEST_F(DarwinNotifyTest, PostsWithoutObserversSucceedAndRemoveStaleSockets)
{
    ASSERT_EQ(runNotifyTool({"--root", m_root.string(), "post", postedName}), 0) << "no socket folder yet";

    auto folder = real(notify::socketFolderDevicePath);
    std::filesystem::create_directories(folder);
    // Far above any process id, so that no live process owns it.
    auto stale = folder / "4999999999";
    ASSERT_TRUE(leaveStaleSocket(stale));
    auto notASocket = folder / "4999999998";
    std::ofstream(notASocket) << "not a socket";

    ASSERT_EQ(runNotifyTool({"--root", m_root.string(), "post", postedName}), 0);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(notASocket)) << "only sockets are taken for listeners";
    EXPECT_EQ(notify_post(postedName), NOTIFY_STATUS_OK);
}

struct DatagramCase {
    const char* label;
    std::string bytes;
    std::optional<std::string> name;
};

// Defined before datagramCases because namespace-scope objects in one file are initialised in
// order of definition, and the table copies this string.
const std::string tag(notify::datagramTag);
// Two-byte characters up to the length limit.
const std::string longestName = [] {
    std::string name;
    // The limit counts bytes, not characters. Each turn adds two, so the name ends exactly on the
    // limit only while maximumNameLength is even; an odd limit would leave it one byte too long
    // for the "longest name" case.
    while (name.size() < notify::maximumNameLength)
        name += "\xc3\xa9";
    return name;
}();

// Where the fault lies in the name, the tag is kept valid, so that a refusal has to come from the
// name. Literals with a NUL need the s suffix: as plain C strings they would end at the NUL and
// lose the byte under test.
const std::vector<DatagramCase> datagramCases = {
    {"plain", tag + "com.apple.springboard.lockstate", "com.apple.springboard.lockstate"},
    {"longest name", tag + longestName, longestName},
    {"four-byte character", tag + "call.\xf0\x9f\x93\x9e", "call.\xf0\x9f\x93\x9e"},
    {"empty", "", std::nullopt},
    {"no tag", postedName, std::nullopt},
    {"another tag", "VMN2"s + postedName, std::nullopt},
    {"tag only", tag, std::nullopt},
    {"NUL inside", tag + "com.velmora\0.test"s, std::nullopt},
    {"NUL at the end", tag + postedName + "\0"s, std::nullopt},
    {"over the limit", tag + std::string(notify::maximumNameLength + 1, 'a'), std::nullopt},
    {"stray continuation byte", tag + "a\x80", std::nullopt},
    {"overlong encoding", tag + "a\xc0\xaf", std::nullopt},
    {"surrogate", tag + "a\xed\xa0\x80", std::nullopt},
    {"past U+10FFFF", tag + "a\xf4\x90\x80\x80", std::nullopt},
    {"cut short", tag + "a\xe2\x82", std::nullopt},
    {"invalid lead byte", tag + "a\xff", std::nullopt},
};

TEST(DarwinDatagram, DecodesOnlyATagFollowedByAValidName)
{
    for (auto& entry : datagramCases)
        EXPECT_EQ(notify::decodeDatagram(entry.bytes), entry.name) << entry.label;
}

TEST_F(DarwinNotifyTest, MalformedDatagramsAreIgnored)
{
    // Some refused datagrams contain postedName: without a tag, behind another tag, or with a NUL
    // after it. A decoder that let one of these through as that name would reach this observer.
    auto& watched = makeRecorder();
    auto& done = makeRecorder();
    addObserver(watched, postedName);
    addObserver(done, "com.velmora.test.done");
    auto socketPath = real(notify::socketFolderDevicePath) / std::to_string(getpid());

    for (auto& entry : datagramCases) {
        if (!entry.name) {
            ASSERT_TRUE(sendDatagram(socketPath, entry.bytes)) << entry.label;
        }
    }
    // Datagrams from one sender arrive in order: once this one is delivered,
    // every malformed one before it has been read.
    ASSERT_TRUE(sendDatagram(socketPath, tag + "com.velmora.test.done"));
    ASSERT_TRUE(waitFor([&] { return done.deliveries.size() == 1; }));
    EXPECT_TRUE(watched.deliveries.empty());
}

} // namespace
