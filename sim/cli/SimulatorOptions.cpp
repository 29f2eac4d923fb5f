/*
 * Fills a SimulatorOptions from the command line in two stages. First the table runs a handler for
 * each option, which checks its own values and writes them through a captured reference; then
 * checkCombination looks at what only the whole command line can show and builds the call from the
 * words collected for it. The options and the call words must therefore outlive any parsing with
 * the table. Usage and names come from the same rows, added to a throwaway table.
 */
#include "SimulatorOptions.h"

#include <algorithm>
#include <charconv>

#include <foundation/Clock.h>

#include "CallHistoryTool.h"
#include "DeviceOptions.h"

namespace sim {

namespace {

using cli::Option;
using cli::OptionError;
using cli::OptionTable;
using Values = std::vector<std::string>;

// What the rows collect before the call's words can be read as one call.
struct CallWords {
    std::string address;
    std::vector<std::string> options; // the call's options, as given
    // Kept so that the error can name an option when the call's words came without --add-call.
    std::string firstOption;
};

// Nothing unless the whole text is decimal digits that fit a size_t: "12" gives 12, while "12x",
// "-1" and "" are refused.
std::optional<size_t> wholeNumber(const std::string& text)
{
    size_t value = 0;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A row that keeps its one value as it stands.
template <typename Value> Option keepRow(std::string name, std::string value, std::string help, Value& into)
{
    // The index is in range because parse runs the handler only with as many values as the row
    // lists. An option given twice keeps the last value.
    return {std::move(name), {std::move(value)}, std::move(help), [&into](const Values& values) {
                into = values[0];
                return OptionError();
            }};
}

// A row without a value that sets a switch.
Option switchRow(std::string name, std::string help, bool& into, bool value = true)
{
    // Passing false makes a row that clears a switch, as --no-telephony does with
    // telephonyAvailable.
    return {std::move(name), {}, std::move(help), [&into, value](const Values&) {
                into = value;
                return OptionError();
            }};
}

// A row that sets one part of the device, refusing what names nothing.
Option deviceRow(std::string name, std::string value, std::string help, std::string expected,
    bool (*setter)(DeviceOptions&, std::string_view), SimulatorOptions& options)
{
    // The name is copied, not moved, because the lambda captures it afterwards and would otherwise
    // hold a moved-from string.
    return {name, {std::move(value)}, std::move(help),
        [&options, setter, expected, name](const Values& values) -> OptionError {
            if (!setter(options.host.device, values[0]))
                return "not " + expected;
            // Only accepted values are recorded, each after its option's name, so the list can be
            // read again as arguments. A repeated option leaves both pairs in the order given.
            options.deviceArguments.insert(options.deviceArguments.end(), {name, values[0]});
            return std::nullopt;
        }};
}

// A word that describes the call of --add-call, kept for parseCall.
Option callRow(std::string name, Values values, std::string help, CallWords& call)
{
    // Names and values go into one flat list, the form parseCall walks: "--duration 30" adds two
    // words, "--missed" adds one. Nothing is checked here, so a bad duration is reported only
    // after all the arguments have been read.
    return {name, values, std::move(help), [&call, name](const Values& given) {
                if (call.firstOption.empty())
                    call.firstOption = name;
                call.options.push_back(name);
                call.options.insert(call.options.end(), given.begin(), given.end());
                return OptionError();
            }};
}

void addBootRows(OptionTable& table, SimulatorOptions& options)
{
    table.addHeading("booting:");
    table.add(keepRow(
        "--root", "DIR", "the device root (default: the build folder's device/)", options.host.deviceRoot));
    table.add({"--host", {"springboard|preferences"},
        "the process to boot: the home screen (default) or the Settings app",
        [&options](const Values& values) -> OptionError {
            if (values[0] == "springboard")
                options.host.kind = HostKind::SpringBoard;
            else if (values[0] == "preferences")
                options.host.kind = HostKind::Preferences;
            else
                return "not springboard or preferences";
            return std::nullopt;
        }});
    table.add(switchRow("--reset", "lay the device root out afresh from the demo device", options.reset));
    table.add(switchRow("--no-telephony", "boot without a telephony notification centre",
        options.host.telephonyAvailable, false));
    table.add(keepRow("--script", "FILE",
        "run the commands of FILE (- for standard input, one per line) and answer each with one line of "
        "JSON on standard output; the command \"help\" lists them. Exits 1 when a command answered an error.",
        options.script));
}

void addDeviceRows(OptionTable& table, SimulatorOptions& options)
{
    // Another name for all the options, not just their device part: deviceRow writes to
    // host.device and to deviceArguments.
    SimulatorOptions& device = options;
    table.addHeading("device options (for this run; the root's device.plist stays as it is):");
    table.add(deviceRow("--model", "phone|ipod|ipad", "the device family, with its model and screen",
        "phone, ipod or ipad", setDeviceFamily, device));
    table.add(deviceRow("--system", "7|8|VERSION", "the system version (7: 7.1.2, 8: 8.4)",
        "7, 8 or a version of either", setSystemVersion, device));
    table.add(deviceRow("--locale", "LOCALE", "e.g. en_US, de_DE", "a known locale", setLocale, device));
    table.add(deviceRow("--time-zone", "ZONE", "e.g. America/New_York, Europe/Berlin", "a known time zone",
        setTimeZone, device));
    table.add(deviceRow("--orientation", "NAME",
        "portrait, portraitUpsideDown, landscapeLeft or landscapeRight (landscape: landscapeRight)",
        "an orientation", setOrientation, device));
    table.add(deviceRow("--passcode", "DIGITS", "the device's passcode, 4 to 16 digits (without: none)",
        "4 to 16 digits", setPasscode, device));
    table.add(
        deviceRow("--call-seconds", "S", "how long a call placed from the home screen lasts (default 5)",
            "1 to 3600 seconds", setCallSeconds, device));
    // Not built with deviceRow, so the start time is kept in host.virtualClockStart and does not
    // appear in deviceArguments.
    table.add({"--clock-start", {"TIME"},
        "a virtual clock from TIME, in UTC: 2026-03-01T09:30:00Z (a script run has a virtual clock from the "
        "current time without it)",
        [&options](const Values& values) -> OptionError {
            options.host.virtualClockStart = parseClockStart(values[0]);
            if (!options.host.virtualClockStart)
                return "not a time such as 2026-03-01T09:30:00Z";
            return std::nullopt;
        }});
}

void addChangeRows(OptionTable& table, SimulatorOptions& options, CallWords& call)
{
    table.addHeading("changing the device instead of booting:");
    // An empty address later means that --add-call was not given. That works because parse refuses
    // empty values.
    table.add(keepRow("--add-call", "NUMBER",
        "record a call in the device's history (incoming, 60 s, by default)", call.address));
    // These rows only collect words, so they may stand before or after --add-call on the command
    // line.
    table.add(callRow("--incoming", {}, "with --add-call: an incoming call", call));
    table.add(callRow("--outgoing", {}, "with --add-call: an outgoing call", call));
    table.add(callRow("--missed", {}, "with --add-call: a missed call", call));
    table.add(callRow("--facetime-video", {}, "with --add-call: a FaceTime video call", call));
    table.add(callRow("--facetime-audio", {}, "with --add-call: a FaceTime audio call", call));
    table.add(callRow("--duration", {"S"}, "with --add-call: the call's length in seconds", call));
    table.add({"--rename-contact", {"NAME", "NEWNAME"},
        "rename a contact of the address book and save it, as the Contacts app would while the home screen "
        "runs in another process",
        [&options](const Values& values) {
            options.rename = std::make_pair(values[0], values[1]);
            return OptionError();
        }});
}

void addDrawingRows(OptionTable& table, SimulatorOptions& options)
{
    table.addHeading("drawing after booting:");
    table.add(keepRow(
        "--render-rows", "FILE", "draw one row per record of the call history into a PNG", options.rowsPNG));
    table.add(
        {"--rows", {"N"}, "draw at most the N newest rows", [&options](const Values& values) -> OptionError {
             std::optional<size_t> limit = wholeNumber(values[0]);
             // Zero is refused, which keeps rowLimit's default of 0 distinct from any limit given
             // here.
             if (!limit || !*limit)
                 return "not a number of rows from 1";
             options.rowLimit = *limit;
             return std::nullopt;
         }});
    table.add(keepRow("--render-list", "FILE", "draw the recent-calls screen (header and rows) into a PNG",
        options.listPNG));
    table.add({"--render-details", {"N", "FILE"},
        "draw the call-details header of record N (0 = newest) into a PNG",
        [&options](const Values& values) -> OptionError {
            // Records count from 0, so unlike --rows this accepts 0. The number is checked before
            // anything is stored, so the record and its file are set together or not at all.
            std::optional<size_t> record = wholeNumber(values[0]);
            if (!record)
                return "not a record number from 0";
            options.detailsRecord = record;
            options.detailsPNG = values[1];
            return std::nullopt;
        }});
    table.add(switchRow("--dump", "print the view tree of what was drawn", options.dump));
}

void addServeRows(OptionTable& table, SimulatorOptions& options)
{
    table.addHeading("serving the device in a web browser:");
    table.add({"--serve", {"PORT"},
        "boot the home screen on the real clock and serve its page and the Settings app's until stopped "
        "(Ctrl-C); PORT defaults to 8080 or the next free one, 0 takes any free one",
        [&options](const Values& values) -> OptionError {
            // --serve and --serve-address may come in either order: whichever runs first creates
            // the ServeOptions and the other adds to them. Replacing them here would lose
            // addresses already chosen.
            serve::ServeOptions& serve = options.serve ? *options.serve : options.serve.emplace();
            serve.asked = true;
            // The value was left out, so the port keeps what it already held.
            if (values.empty())
                return std::nullopt;
            std::optional<size_t> port = wholeNumber(values[0]);
            // The range is checked before the narrowing below, where 65536 would turn into 0 and
            // pass for a request for any free port.
            if (!port || *port > 65535)
                return "not a port from 0 to 65535";
            serve.port = uint16_t(*port);
            return std::nullopt;
        },
        true});
    table.add({"--serve-address", {"ADDRESS"},
        "with --serve: listen on this numeric address instead of 127.0.0.1 and ::1 (repeat for more)",
        [&options](const Values& values) -> OptionError {
            // Checked before options.serve is touched, so a refused address does not switch
            // serving on.
            if (!serve::isNumericAddress(values[0]))
                return "not a numeric IPv4 or IPv6 address";
            serve::ServeOptions& serve = options.serve ? *options.serve : options.serve.emplace();
            // The first address given replaces the defaults and later ones are added to it. The
            // flag tells the two cases apart, since the list alone cannot show whether it still
            // holds defaults.
            if (!serve.addressesChosen)
                serve.addresses.clear();
            serve.addressesChosen = true;
            // A repeated address is taken without complaint but listed once: A, B, A leaves A, B.
            if (std::find(serve.addresses.begin(), serve.addresses.end(), values[0]) == serve.addresses.end())
                serve.addresses.push_back(values[0]);
            return std::nullopt;
        }});
}

void addRows(OptionTable& table, SimulatorOptions& options, CallWords& call)
{
    table.addSynopsis("[--root DIR] [--host springboard|preferences] [--reset] [--no-telephony]");
    table.addSynopsis("    [DEVICE OPTIONS] [DRAWING OPTIONS] [--script FILE|-]");
    table.addSynopsis("[--root DIR] --add-call NUMBER [--incoming|--outgoing|--missed]");
    table.addSynopsis("    [--facetime-video|--facetime-audio] [--duration S]");
    table.addSynopsis("[--root DIR] --rename-contact NAME NEWNAME");
    table.addSynopsis("[--root DIR] [DEVICE OPTIONS] --serve [PORT] [--serve-address ADDRESS]");
    // This order decides only how the usage and the names are listed. Options are found by name,
    // so it does not limit the order on the command line.
    addBootRows(table, options);
    addDeviceRows(table, options);
    addDrawingRows(table, options);
    addServeRows(table, options);
    addChangeRows(table, options, call);
}

// The ways of running that exclude each other, checked once every row has run.
cli::OptionError checkCombination(SimulatorOptions& options, const CallWords& call)
{
    // --serve-address alone also fills options.serve, so its presence does not prove that --serve
    // was given; the asked flag does.
    if (options.serve) {
        if (!options.serve->asked)
            return "--serve-address needs --serve";
        if (!options.script.empty())
            return "--serve and --script cannot be combined";
        if (options.host.virtualClockStart)
            return "--serve runs on the real clock: it cannot be combined with --clock-start";
        if (options.host.kind != HostKind::SpringBoard)
            return "--serve boots the home screen and starts the Settings app itself: leave out --host";
        if (options.rename || !call.address.empty())
            return "--serve cannot be combined with changing the device instead of booting";
    }
    // Serving has been ruled out by now, which leaves the other changing option and the script to
    // check.
    if (options.rename) {
        if (!call.address.empty())
            return "--rename-contact and --add-call cannot be combined";
        if (!options.script.empty())
            return "--rename-contact and --script cannot be combined";
    }
    // Without an address there is no call to build, and any word describing one is an error.
    // "--missed --duration 30" alone answers "--missed needs --add-call".
    if (call.address.empty()) {
        if (!call.firstOption.empty())
            return call.firstOption + " needs --add-call";
        return std::nullopt;
    }
    if (!options.script.empty())
        return "--add-call and --script cannot be combined";
    // Parsed into a local first, so options.call is set only when the words describe a valid call.
    callhistory::NewCall newCall;
    std::string error = parseCall(call.address, call.options, newCall);
    if (!error.empty())
        return "--add-call " + call.address + ": " + error;
    // parseCall leaves the date alone, so it is set here before the call is stored.
    newCall.date = foundation::now();
    options.call = newCall;
    return std::nullopt;
}

// The table for what it says of itself; its rows write into options nobody reads.
struct DescribedTable {
    // The members below are all constructed before this body runs, so the handlers can hold
    // references to them.
    DescribedTable() { addRows(table, options, call); }

    // The options and call words sit beside the table because its handlers refer to them. Those
    // handlers do not run here: the table is asked only for its usage and names.
    OptionTable table {"velmora-sim"};
    SimulatorOptions options;
    CallWords call;
};

} // namespace

SimulatorCommandLine parseSimulatorOptions(
    const std::vector<std::string>& arguments, SimulatorOptions& options)
{
    OptionTable table("velmora-sim");
    CallWords call;
    // The rows refer to the local call words, so the table must not be used after this function
    // returns.
    addRows(table, options, call);
    OptionTable::Result result = table.parse(arguments);
    // Help and errors return before the combinations are checked: "--serve --script FILE --help"
    // answers with help, not with the conflict. The options may be partly filled by then, and
    // options.call is still unset.
    if (result.error || result.help)
        return {result.error, result.help};
    return {checkCombination(options, call), false};
}

std::string simulatorUsage()
{
    // The temporary lives until the end of this statement, and the text is returned by value, so
    // nothing refers to the table afterwards.
    return DescribedTable().table.usage();
}

std::vector<std::string> simulatorOptionNames()
{
    return DescribedTable().table.names();
}

} // namespace sim
