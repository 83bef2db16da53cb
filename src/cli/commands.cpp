/*
 * Holds the table of commands and the dispatcher that runs one of them from the command-line
 * words. runCommandLine handles --help, --version and the command name. It passes the remaining
 * words to parseArguments, which checks them against the command's synopsis. runCommand then calls
 * the command's function, first opening the library store in the app container unless the command
 * needs no library. Each command function turns a store result into Result<void> and prints what
 * it has to show. runCommandLine maps the outcome to exit status 0, 1 or 2 and writes any failure
 * message to standard error.
 */
#include "cli/commands.h"

#include "cli/browser_commands.h"
#include "cli/command_line.h"
#include "cli/folder_listing.h"
#include "cli/search_command.h"
#include "cli/texts.h"
#include "library/category_paths.h"
#include "library/library_store.h"
#include "library/prompt_text.h"
#include "library/texts.h"
#include "platform/bookmark.h"
#include "platform/bundle.h"
#include "platform/container.h"
#include "platform/directory_listing.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "platform/printable_text.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <iterator>

namespace cli {

using base::failure;
using base::Result;
using library::LibraryStore;
using platform::printable;

namespace {

// Every failure made here uses the quillary domain and code 1. Only the usage domain leads to a
// usage message.
base::Error commandLineError(std::string_view message) { return {commandLineDomain, 1, std::string(message)}; }

// The parser's reason is dropped: any bad path gets the single invalidCategoryPath message.
Result<library::Category> parsedCategory(const std::string& text) {
    auto levels = library::parseCategoryPath(text);
    if (!levels) return failure(commandLineError(library::text::invalidCategoryPath));
    return library::Category(std::move(*levels));
}

void printLines(const std::vector<std::string>& lines) {
    for (const auto& line : lines) std::cout << printable(line) << '\n';
}

// Like a folder chosen in the app: an absolute location, its name as the user wrote it,
// and access held around the call.
template <typename Operation>
auto withChosenFolder(const std::string& argument, Operation operation) {
    const auto location = platform::standardizedPath(argument);
    // When access does not start, the operation still runs. stop is then skipped, so start and
    // stop stay paired.
    const bool accessing = platform::startAccessingFolder(location);
    auto result = operation(location);
    if (accessing) platform::stopAccessingFolder(location);
    return result;
}

// The list an operation leaves is for the window; here only its failure counts.
Result<void> outcome(const Result<library::FolderSnapshot>& changed) {
    if (!changed) return failure(changed.error());
    return {};
}

Result<void> list(LibraryStore& store, const Invocation& invocation) {
    auto folders = store.loadFolderListing();
    if (!folders) return failure(folders.error());
    // With --json the listing is written as JSON, otherwise as readable text.
    std::cout << (invocation.has("--json") ? foldersJson(*folders) : foldersText(*folders));
    return {};
}

Result<void> add(LibraryStore& store, const Invocation& invocation) {
    library::Category category;
    // Without --category the folder gets a default-constructed Category. A value that is given but
    // cannot be parsed fails before the store is called.
    if (auto written = invocation.value("--category")) {
        auto parsed = parsedCategory(*written);
        if (!parsed) return failure(parsed.error());
        category = std::move(*parsed);
    }
    auto id = withChosenFolder(invocation.arguments[0],
                               [&](const std::string& location) { return store.addFolder(location, category); });
    if (!id) return failure(id.error());
    // Prints the id the store gave the new folder.
    std::cout << printable(*id) << '\n';
    return {};
}

Result<void> reconnect(LibraryStore& store, const Invocation& invocation) {
    // arguments[0] is the folder id handed to the store; arguments[1] is the location, which is
    // made absolute.
    return outcome(withChosenFolder(invocation.arguments[1], [&](const std::string& location) {
        return store.reconnectFolder(invocation.arguments[0], location);
    }));
}

Result<void> remove(LibraryStore& store, const Invocation& invocation) {
    return outcome(store.removeFolder(invocation.arguments[0]));
}

Result<void> setCategory(LibraryStore& store, const Invocation& invocation) {
    auto category = parsedCategory(invocation.arguments[1]);
    if (!category) return failure(category.error());
    return outcome(store.setCategory(invocation.arguments[0], *category));
}

Result<void> reorder(LibraryStore& store, const Invocation& invocation) {
    // Every positional word is passed, in the order given, as the new folder order.
    return outcome(store.reorderFolders(invocation.arguments));
}

Result<void> refresh(LibraryStore& store, const Invocation&) {
    // The library file is read and decoded and every linked file read, into fresh memory about
    // the library file's size (twice, for room): let it fault in huge pages, not page by page.
    if (auto library = platform::linkStatus(store.foldersFileURL()); library && library->regular)
        platform::reserveHugePageHeap(2 * static_cast<size_t>(library->size));
    auto refreshed = store.refreshAll();
    if (!refreshed) return failure(refreshed.error());
    std::vector<std::string> warnings;
    // Per-folder failures do not fail the command: their warnings print on standard output and the
    // exit status stays 0.
    for (const auto& folder : refreshed->failures) warnings.push_back(folder.warning());
    printLines(warnings);
    return {};
}

Result<void> sort(LibraryStore& store, const Invocation& invocation) {
    const auto order = library::sortOrderFromValue(invocation.arguments[1]);
    // custom is refused because the order command is the one that sets it with an id list. A word
    // that names no sort order fails the same way.
    if (!order || *order == library::SortOrder::custom)
        return failure(commandLineError(text::sortOrderNotAscendingOrDescending));
    return outcome(store.setSortOrder(invocation.arguments[0], *order, std::nullopt));
}

Result<void> order(LibraryStore& store, const Invocation& invocation) {
    // arguments[0] is the folder id; the rest, possibly none, are the item ids in their new order.
    const std::vector<std::string> ids(invocation.arguments.begin() + 1, invocation.arguments.end());
    return outcome(store.setSortOrder(invocation.arguments[0], library::SortOrder::custom, ids));
}

Result<void> save(LibraryStore& store, const Invocation& invocation) {
    // Reads all of standard input up to end of file as the file content, with the bytes unchanged.
    const std::string content{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    // Only bad() counts, because reaching end of file sets eof and fail, which are expected here.
    if (std::cin.bad()) return failure(commandLineError(text::unreadableStandardInput));
    // A file that is not UTF-8 would stop its whole folder from being scanned.
    if (!simdjson::validate_utf8(content.data(), content.size()))
        return failure(commandLineError(text::standardInputNotUtf8));
    return outcome(
        store.saveFile(invocation.arguments[0], invocation.value("--previous"), invocation.arguments[1], content));
}

Result<void> trash(LibraryStore& store, const Invocation& invocation) {
    return outcome(store.moveFileToTrash(invocation.arguments[0], invocation.arguments[1]));
}

Result<void> categories(LibraryStore& store, const Invocation&) {
    // The snapshot is held through a pointer-like value, hence the double dereference below.
    auto folders = store.loadFolderSnapshot();
    if (!folders) return failure(folders.error());
    printLines(library::existingCategoryPaths(**folders));
    return {};
}

Result<void> migrate(LibraryStore& store, const Invocation&) { return store.migrateLegacyLibrary(); }

// This order is the order of the help overview and of the name lookup. The fields are help, run,
// runWithoutLibrary and find, in that order: search sets only find, and browsers sets only
// runWithoutLibrary.
constexpr Command commands[] = {
    {text::listCommand, list},
    {text::addCommand, add},
    {text::reconnectCommand, reconnect},
    {text::removeCommand, remove},
    {text::setCategoryCommand, setCategory},
    {text::reorderCommand, reorder},
    {text::refreshCommand, refresh},
    {text::sortCommand, sort},
    {text::orderCommand, order},
    {text::saveCommand, save},
    {text::trashCommand, trash},
    {text::categoriesCommand, categories},
    {text::migrateCommand, migrate},
    {text::searchCommand, nullptr, nullptr, searchLibrary},
    {text::browsersCommand, nullptr, browsers},
};

// Example: a name "remove" with synopsis "FOLDER-ID" gives usagePrefix followed by "remove
// FOLDER-ID". An empty synopsis adds no trailing space.
std::string usageLine(const Command& command) {
    std::string line(text::usagePrefix);
    line += command.help.name;
    if (!command.help.synopsis.empty()) {
        line += ' ';
        line += command.help.synopsis;
    }
    return line;
}

void printOverview(std::ostream& out) {
    out << text::overviewHead;
    for (const auto& command : commands) {
        const auto& help = command.help;
        const auto synopsis = std::string(help.name) + (help.synopsis.empty() ? "" : " ") + std::string(help.synopsis);
        // Pads each synopsis so that summaries start at offset 46: 2 leading spaces, then the
        // synopsis, then 44 minus its length. Example: a 10-character synopsis gets 34 spaces. A
        // synopsis of 42 characters or more gets just 2 spaces, so its summary starts later.
        out << "  " << synopsis << std::string(synopsis.size() < 42 ? 44 - synopsis.size() : 2, ' ') << help.summary
            << '\n';
    }
    out << text::overviewTail;
}

void printHelp(const Command& command, std::ostream& out) {
    std::string summary(command.help.summary);
    // toupper is given an unsigned char value, so bytes above 127 are passed correctly.
    summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
    out << usageLine(command) << "\n\n" << summary << ".\n";
    if (!command.help.details.empty()) out << command.help.details << '\n';
}

// The exit status of a command that ran: 0, or 1 when a search found nothing.
Result<int> runCommand(const Command& command, const Invocation& invocation) {
    if (command.runWithoutLibrary) {
        if (auto done = command.runWithoutLibrary(invocation); !done) return failure(done.error());
        return 0;
    }
    const auto container = platform::containerDirectory();
    if (!container) return failure(library::library_error::containerUnavailableError());
    LibraryStore store(*container);
    // The store made here keeps no readings in its file cache, and prompt text is not compressed.
    store.fileCache().setKeepsReadings(false);
    library::PromptText::setCompressing(false);
    if (command.find) {
        auto found = command.find(store, invocation);
        if (!found) return failure(found.error());
        // A search's found or not-found becomes 0 or 1; runCommandLine turns a search failure into
        // 2.
        return *found ? 0 : 1;
    }
    if (auto done = command.run(store, invocation); !done) return failure(done.error());
    return 0;
}

int wrongUsage(std::string_view problem, std::string_view usage) {
    // Every usage error exits with status 2, after writing the problem and then the usage line to
    // standard error.
    std::cerr << text::problemPrefix << problem << '\n' << usage << '\n';
    return 2;
}

// The version of the bundle quillary belongs to, as its Info.json gives it: the app shows the same.
int printVersion() {
    const auto bundle = platform::mainBundlePath();
    // A missing bundle path, or bundle info without a version, gives status 1 with the
    // unknownVersion message. The bundle path is included when it is known.
    const auto info = bundle ? platform::bundleInfo(*bundle) : std::nullopt;
    if (!info || !info->version) {
        std::cerr << text::problemPrefix << text::unknownVersion(bundle ? printable(*bundle) : "") << '\n';
        return 1;
    }
    std::cout << text::versionLine(printable(*info->version)) << '\n';
    return 0;
}

}  // namespace

int runCommandLine(std::span<const std::string> words) {
    if (words.empty()) return wrongUsage(text::noCommandGiven, text::generalUsage);
    if (words[0] == "--help" || words[0] == "-h") {
        printOverview(std::cout);
        return 0;
    }
    if (words[0] == "--version") return printVersion();
    // The first word must equal a command name exactly; abbreviations do not match.
    const auto command = std::ranges::find(commands, words[0], [](const Command& c) { return c.help.name; });
    if (command == std::end(commands)) return wrongUsage(text::unknownCommand(printable(words[0])), text::generalUsage);

    // subspan(1) drops the command name, so the parser sees only its arguments.
    const auto parsed = parseArguments(*command, words.subspan(1));
    switch (parsed.kind) {
        case ParsedArguments::Kind::help:
            printHelp(*command, std::cout);
            return 0;
        case ParsedArguments::Kind::usageError:
            return wrongUsage(std::string(command->help.name) + ": " + printable(parsed.problem), usageLine(*command));
        case ParsedArguments::Kind::run:
            break;
    }

    const auto result = runCommand(*command, parsed.invocation);
    // Flushed before std::cout is tested, so a failed write shows in the stream state.
    std::cout.flush();
    // Search commands use 2 for failure, because 1 already means nothing was found.
    const int failed = command->find ? 2 : 1;
    // A command can report a usage error while running, for example browsers with an unknown
    // --browser name. It gets the same usage-line output and status 2.
    if (!result && result.error().domain == usageErrorDomain)
        return wrongUsage(std::string(command->help.name) + ": " + result.error().message, usageLine(*command));
    if (!result) {
        std::cerr << printable(result.error().message) << '\n';
        return failed;
    }
    // An output stream that failed turns an otherwise successful run into a failure.
    if (!std::cout) {
        std::cerr << text::unwritableStandardOutput << '\n';
        return failed;
    }
    return *result;
}

}  // namespace cli
