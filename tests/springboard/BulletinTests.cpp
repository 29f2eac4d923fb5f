#include "SpringBoardFixture.h"

#include "support/Touches.h"

#include <springboard/SBNotificationCenterHeaderView.h>
#include <substrate/Substrate.h>
#include <uikit/DrawingRecording.h>
#include <uikit/UIViewRendering.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Counted by the hook and set to zero by the test that uses it, since the hook outlives that test.
int s_removals = 0;
bool (*s_previousRemoval)(NSObject*, SEL, SBBulletinViewController::Operation);
// Counts the call and passes it on, so the removal still takes place and the model can be checked
// afterwards.
bool hookedRemoval(NSObject* self, SEL sel, SBBulletinViewController::Operation operation)
{
    ++s_removals;
    // The operation came by value and isn't needed here again, so it is moved into the original.
    return s_previousRemoval(self, sel, std::move(operation));
}

class BulletinTest : public testing::Test {
protected:
    SimulatedDevice device {{.description = portraitPhoneOnIOS8()}};
    ModeScreen modeScreen;

    void SetUp() override
    {
        a = SBBulletinSectionInfo::create("com.example.a", "Alpha");
        b = SBBulletinSectionInfo::create("com.example.b", "Beta");
        c = SBBulletinSectionInfo::create("com.example.c", "Gamma");
        for (const char* name : {"a1", "a2", "a3", "a9"})
            bulletin[name] = SBBulletinInfo::create(name, std::string("Title ") + name);
        bulletin["child"] = SBBulletinInfo::create("child", "Child", "", "a9");
        msgSend(modeScreen.table(), "setFrame:"_sel, CGRectMake(0, 0, 320, 568));
        msgSend(modeScreen.table(), "layoutIfNeeded"_sel);
    }

    // "Alpha:a1,a2|Beta:" from the controller's sections.
    std::string model() const
    {
        std::string text;
        auto sections = msgSend<RefPtr<NSArray>>(modeScreen.bulletins, "sections"_sel);
        for (auto& object : *sections) {
            auto* section = static_cast<SBBulletinSectionInfo*>(object.get());
            text += (text.empty() ? "" : "|") + section->displayName()->utf8() + ":";
            bool first = true;
            for (auto& item : section->bulletinList()) {
                auto* info = static_cast<SBBulletinInfo*>(item.get());
                text += (first ? "" : ",") + info->identifier()->utf8();
                for (auto& child : info->childList())
                    text += "(" + static_cast<SBBulletinInfo*>(child.get())->identifier()->utf8() + ")";
                first = false;
            }
        }
        return text;
    }

    // The same as the table shows it: rows per section.
    std::string shown() const
    {
        auto view = modeScreen.table();
        std::string text;
        NSInteger sections = msgSend<NSInteger>(view, "numberOfSections"_sel);
        for (NSInteger s = 0; s < sections; ++s)
            text
                += (s ? "," : "") + std::to_string(msgSend<NSInteger>(view, "numberOfRowsInSection:"_sel, s));
        return text;
    }

    RefPtr<SBBulletinSectionInfo> a, b, c;
    // Looking up a name that SetUp didn't add creates a null entry instead of failing, so new
    // names must be added there first.
    std::map<std::string, RefPtr<SBBulletinInfo>> bulletin;
};

TEST_F(BulletinTest, UpdatesChangeTheSectionsAndTheTableFollows)
{
    auto send
        = [&](SEL selector, auto... arguments) { msgSend(modeScreen.bulletins, selector, arguments...); };
    struct Step {
        const char* what;
        std::function<void()> run;
        const char* model;
        const char* rows;
    };
    NSObject* none = nullptr;
    const Step steps[] = {
        {"insert a section at the end", [&] { send("insertSection:beforeSection:"_sel, a.get(), none); },
            "Alpha:", "0"},
        {"insert before it", [&] { send("insertSection:beforeSection:"_sel, b.get(), a.get()); },
            "Beta:|Alpha:", "0,0"},
        {"an inserted section is not inserted again",
            [&] { send("insertSection:beforeSection:"_sel, a.get(), none); }, "Beta:|Alpha:", "0,0"},
        {"add, newest first",
            [&] {
                send("addBulletin:inSection:"_sel, bulletin["a1"].get(), a.get());
                send("addBulletin:inSection:"_sel, bulletin["a2"].get(), a.get());
            },
            "Beta:|Alpha:a2,a1", "0,2"},
        {"insert before a bulletin",
            [&] {
                send("insertBulletin:beforeBulletin:inSection:"_sel, bulletin["a3"].get(),
                    bulletin["a1"].get(), a.get());
            },
            "Beta:|Alpha:a2,a3,a1", "0,3"},
        {"move within a section",
            [&] {
                send("moveBulletin:inSection:beforeBulletin:inSection:"_sel, bulletin["a1"].get(), a.get(),
                    bulletin["a2"].get(), a.get());
            },
            "Beta:|Alpha:a1,a2,a3", "0,3"},
        {"move to the end of another section",
            [&] {
                send("moveBulletin:inSection:beforeBulletin:inSection:"_sel, bulletin["a3"].get(), a.get(),
                    none, b.get());
            },
            "Beta:a3|Alpha:a1,a2", "1,2"},
        {"replace a bulletin",
            [&] {
                send("replaceWithBulletin:bulletin:inSection:"_sel, bulletin["a9"].get(),
                    bulletin["a2"].get(), a.get());
            },
            "Beta:a3|Alpha:a1,a9", "1,2"},
        {"remove a bulletin", [&] { send("removeBulletin:inSection:"_sel, bulletin["a1"].get(), a.get()); },
            "Beta:a3|Alpha:a9", "1,1"},
        {"a child goes under its parent",
            [&] { send("addBulletin:inSection:"_sel, bulletin["child"].get(), a.get()); },
            "Beta:a3|Alpha:a9(child)", "1,1"},
        {"and leaves it", [&] { send("removeBulletin:inSection:"_sel, bulletin["child"].get(), a.get()); },
            "Beta:a3|Alpha:a9", "1,1"},
        {"move a section", [&] { send("moveSection:beforeSection:"_sel, a.get(), b.get()); },
            "Alpha:a9|Beta:a3", "1,1"},
        {"replace a section", [&] { send("replaceWithSection:section:"_sel, c.get(), b.get()); },
            "Alpha:a9|Gamma:", "1,0"},
        {"reload", [&] { send("reloadSections:"_sel, NSArray::create({a}).get()); },
            "Alpha:a9|Gamma:", "1,0"},
        {"remove a section", [&] { send("removeSection:"_sel, a.get()); }, "Gamma:", "0"},
        {"unknown sections and bulletins change nothing",
            [&] {
                send("removeSection:"_sel, a.get());
                send("addBulletin:inSection:"_sel, bulletin["a1"].get(), a.get());
                send("removeBulletin:inSection:"_sel, bulletin["a1"].get(), c.get());
                send("replaceWithBulletin:bulletin:inSection:"_sel, bulletin["a2"].get(),
                    bulletin["a1"].get(), c.get());
                send("moveSection:beforeSection:"_sel, a.get(), c.get());
            },
            "Gamma:", "0"},
    };
    for (auto& step : steps) {
        step.run();
        EXPECT_EQ(model(), step.model) << step.what;
        EXPECT_EQ(shown(), step.rows) << step.what;
    }
}

TEST_F(BulletinTest, EachUpdateRunsThroughItsOperationMessage)
{
    s_removals = 0;
    MSHookMessageEx(SBBulletinViewController::classObject(), sel_registerName("_performRemovalOperation:"),
        &hookedRemoval, &s_previousRemoval);
    msgSend(modeScreen.bulletins, "insertSection:beforeSection:"_sel, a.get(), nullptr);
    msgSend(modeScreen.bulletins, "addBulletin:inSection:"_sel, bulletin["a1"].get(), a.get());
    msgSend(modeScreen.bulletins, "removeBulletin:inSection:"_sel, bulletin["a1"].get(), a.get());
    msgSend(modeScreen.bulletins, "removeSection:"_sel, a.get());
    EXPECT_EQ(s_removals, 2);
    EXPECT_EQ(model(), "");
    EXPECT_FALSE(msgSend<bool>(modeScreen.bulletins, "_removeSection:dryRun:"_sel, a.get(), true));
    EXPECT_FALSE(msgSend<bool>(
        modeScreen.bulletins, "_insertSection:atIndex:dryRun:"_sel, a.get(), NSUInteger(3), true));
    EXPECT_TRUE(msgSend<bool>(
        modeScreen.bulletins, "_insertSection:atIndex:dryRun:"_sel, a.get(), NSUInteger(0), true));
    EXPECT_EQ(model(), "") << "a dry run changes nothing";
}

TEST_F(BulletinTest, ASectionHeaderClearsItsSectionOnTheSecondPress)
{
    msgSend(modeScreen.bulletins, "insertSection:beforeSection:"_sel, a.get(), nullptr);
    msgSend(modeScreen.bulletins, "addBulletin:inSection:"_sel, bulletin["a1"].get(), a.get());
    EXPECT_TRUE(msgSend<bool>(modeScreen.bulletins, "hasContent"_sel));
    msgSend(modeScreen.table(), "layoutIfNeeded"_sel);
    auto header = dynamicDowncast<SBNotificationCenterHeaderView>(
        msgSend<RefPtr<UIView>>(modeScreen.table(), "headerViewForSection:"_sel, NSInteger(0)));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->title()->utf8(), "Alpha");
    // Below the status bar, where a finger pulls the Notification Center down.
    modeScreen.table()->setFrame(CGRectMake(0, 20, 320, 548));
    auto window = touches::showOnScreen(modeScreen.table().get());
    EXPECT_TRUE(touches::tap(header->clearButton().get()));
    EXPECT_EQ(model(), "Alpha:a1");
    EXPECT_TRUE(touches::tap(header->clearButton().get()));
    EXPECT_EQ(model(), "");
    EXPECT_EQ(shown(), "");
}

TEST_F(BulletinTest, TheScreenDrawsEachSectionUnderItsHeader)
{
    msgSend(modeScreen.bulletins, "insertSection:beforeSection:"_sel, a.get(), nullptr);
    msgSend(modeScreen.bulletins, "insertSection:beforeSection:"_sel, b.get(), nullptr);
    msgSend(modeScreen.bulletins, "addBulletin:inSection:"_sel, bulletin["a1"].get(), a.get());
    msgSend(modeScreen.bulletins, "addBulletin:inSection:"_sel, bulletin["a2"].get(), b.get());
    auto view = msgSend<RefPtr<UIView>>(modeScreen.mode, "view"_sel);
    msgSend(view, "setBackgroundColor:"_sel, UIColor::create(0.15, 0.15, 0.2, 1).get());
    DrawingRecording recording;
    std::string path = (device.root() / "bulletins.png").string();
    ASSERT_TRUE(UIViewWritePNG(view.get(), path, 1));
    std::vector<std::string> texts;
    for (auto& operation : recording.operationsOf(DrawingOperation::Kind::Text))
        texts.push_back(operation.text);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(
        texts, (std::vector<std::string> {"Alpha", "Beta", "Title a1", "Title a2", "\xC3\x97", "\xC3\x97"}));
    if (const char* keep = getenv("VELMORA_KEEP_PNG"))
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
}

} // namespace
