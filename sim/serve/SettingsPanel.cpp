/*
 * Turns the page's input into script commands for the app and hands each answer back as JSON. A
 * switch or finger command is followed by publish(), which asks for the state, has the pane drawn
 * to a file, moves the file's bytes to the board and then sends the message; tree() only asks. An
 * absent answer becomes an object with an "error" key, so the page and publish() handle both
 * outcomes alike.
 */
#include "SettingsPanel.h"

#include <foundation/FileContents.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace sim::serve {
namespace {

// Reads the whole file and then removes it; a file that cannot be opened gives no bytes, and a
// failed removal is ignored.
std::vector<uint8_t> takeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return bytes;
}

} // namespace

SettingsPanel::SettingsPanel(
    std::unique_ptr<SettingsApp> app, EventBoard& board, std::string picturePath, double scale)
    : m_app(std::move(app))
    , m_board(board)
    , m_picturePath(std::move(picturePath))
    , m_scale(scale)
{
}

nlohmann::json SettingsPanel::answerOf(const std::vector<std::string>& words)
{
    auto answer = m_app->run(words);
    return answer ? *answer : nlohmann::json({{"error", "the Settings app does not answer"}});
}

nlohmann::json SettingsPanel::setSwitch(const std::string& label, bool on)
{
    auto answer = answerOf({"switch", label, on ? "on" : "off"});
    publish();
    return answer;
}

nlohmann::json SettingsPanel::pointer(const PointerRequest& pointer)
{
    std::string x = std::to_string(pointer.point.x), y = std::to_string(pointer.point.y);
    nlohmann::json answer;
    switch (pointer.phase) {
    case PointerRequest::Down:
        answer = answerOf({"finger", "down", x, y});
        break;
    case PointerRequest::Move:
        answer = answerOf({"finger", "move", x, y});
        break;
    case PointerRequest::Up:
        // The up command carries no point, so the finger is first moved to where it was lifted.
        answerOf({"finger", "move", x, y});
        answer = answerOf({"finger", "up"});
        break;
    }
    publish();
    return answer;
}

nlohmann::json SettingsPanel::tree()
{
    return answerOf({"tree"});
}

void SettingsPanel::publish()
{
    auto state = answerOf({"state"});
    auto drawn = answerOf({"screenshot", m_picturePath});
    nlohmann::json message {{"pane", state.contains("pane") ? state["pane"] : nullptr}};
    if (!drawn.contains("error")) {
        // Kept before the message goes out, so whoever hears of picture n can already fetch it. A
        // failed drawing leaves the count alone.
        m_board.keepImage("settings", takeFile(m_picturePath));
        message["n"] = ++m_pictures;
        message["scale"] = m_scale;
    } else {
        message["error"] = drawn["error"];
    }
    // Invalid UTF-8 is replaced; with the default handler dump() would throw.
    m_board.publish("settings", message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace sim::serve
