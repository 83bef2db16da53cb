#include "cli/commands.h"

#include "cli/command_line.h"
#include "cli/folder_listing.h"
#include "library/category_paths.h"
#include "library/library_store.h"
#include "platform/bookmark.h"
#include "platform/container.h"
#include "platform/paths.h"
#include "platform/printable_text.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <iterator>

namespace cli {

using library::LibraryStore;
using platform::failure;
using platform::printable;
using platform::Result;

namespace {

platform::Error commandLineError(std::string message) { return {"quillary", 1, std::move(message)}; }

Result<library::Category> parsedCategory(const std::string& text) {
    auto levels = library::parseCategoryPath(text);
    if (!levels) return failure(commandLineError(library::invalidCategoryPathMessage));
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
    const bool accessing = platform::startAccessingFolder(location);
    auto result = operation(location);
    if (accessing) platform::stopAccessingFolder(location);
    return result;
}

Result<void> list(LibraryStore& store, const Invocation& invocation) {
    auto folders = store.loadFolderListing();
    if (!folders) return failure(folders.error());
    std::cout << (invocation.has("--json") ? foldersJson(*folders) : foldersText(*folders));
    return {};
}

Result<void> add(LibraryStore& store, const Invocation& invocation) {
    library::Category category;
    if (auto text = invocation.value("--category")) {
        auto parsed = parsedCategory(*text);
        if (!parsed) return failure(parsed.error());
        category = std::move(*parsed);
    }
    auto id = withChosenFolder(invocation.arguments[0],
                               [&](const std::string& location) { return store.addFolder(location, category); });
    if (!id) return failure(id.error());
    std::cout << printable(*id) << '\n';
    return {};
}

Result<void> reconnect(LibraryStore& store, const Invocation& invocation) {
    return withChosenFolder(invocation.arguments[1], [&](const std::string& location) {
        return store.reconnectFolder(invocation.arguments[0], location);
    });
}

Result<void> remove(LibraryStore& store, const Invocation& invocation) {
    return store.removeFolder(invocation.arguments[0]);
}

Result<void> setCategory(LibraryStore& store, const Invocation& invocation) {
    auto category = parsedCategory(invocation.arguments[1]);
    if (!category) return failure(category.error());
    return store.setCategory(invocation.arguments[0], *category);
}

Result<void> reorder(LibraryStore& store, const Invocation& invocation) {
    return store.reorderFolders(invocation.arguments);
}

Result<void> refresh(LibraryStore& store, const Invocation&) {
    auto warnings = store.refreshAll();
    if (!warnings) return failure(warnings.error());
    printLines(*warnings);
    return {};
}

Result<void> sort(LibraryStore& store, const Invocation& invocation) {
    const auto order = library::sortOrderFromValue(invocation.arguments[1]);
    if (!order || *order == library::SortOrder::custom)
        return failure(commandLineError("The sort order must be ascending or descending."));
    return store.setSortOrder(invocation.arguments[0], *order, std::nullopt);
}

Result<void> order(LibraryStore& store, const Invocation& invocation) {
    const std::vector<std::string> ids(invocation.arguments.begin() + 1, invocation.arguments.end());
    return store.setSortOrder(invocation.arguments[0], library::SortOrder::custom, ids);
}

Result<void> save(LibraryStore& store, const Invocation& invocation) {
    const std::string content{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    if (std::cin.bad()) return failure(commandLineError("Could not read the content from standard input."));
    // A file that is not UTF-8 would stop its whole folder from being scanned.
    if (!simdjson::validate_utf8(content.data(), content.size()))
        return failure(commandLineError("The content on standard input is not valid UTF-8; nothing was saved."));
    return store.saveFile(invocation.arguments[0], invocation.value("--previous"), invocation.arguments[1], content);
}

Result<void> trash(LibraryStore& store, const Invocation& invocation) {
    return store.moveFileToTrash(invocation.arguments[0], invocation.arguments[1]);
}

Result<void> categories(LibraryStore& store, const Invocation&) {
    auto folders = store.loadFolders();
    if (!folders) return failure(folders.error());
    printLines(library::existingCategoryPaths(*folders));
    return {};
}

Result<void> migrate(LibraryStore& store, const Invocation&) { return store.migrateLegacyLibrary(); }

constexpr Command commands[] = {
    {"list", "[--json]", "the folders with their id, category, name, path, sort order and items",
     "--json writes them as a JSON array for scripts; item ids are those that order expects.", list},
    {"add", "PATH [--category CATEGORY]", "links the folder at PATH and prints its id",
     "CATEGORY is written as levels joined by slashes, \"Work / Prompts\"; \"\" is the top level.", add},
    {"reconnect", "FOLDER-ID PATH", "points a folder at a new location", "", reconnect},
    {"remove", "FOLDER-ID", "unlinks a folder; its files stay where they are", "", remove},
    {"set-category", "FOLDER-ID CATEGORY", "sets a folder's category, such as \"Work / Prompts\"",
     "\"\" moves the folder to the top level.", setCategory},
    {"reorder", "FOLDER-ID...", "puts the folders in this order", "Every folder id must be given, each once.", reorder},
    {"refresh", "", "rescans every folder and prints a warning for each one that failed",
     "Warnings are not failures: the status is 0 when the library could be updated.", refresh},
    {"sort", "FOLDER-ID ascending|descending", "orders a folder's files by name", "", sort},
    {"order", "FOLDER-ID ITEM-ID...", "gives a folder's files a custom order",
     "An item id is \"linked:\" followed by the file name, as list --json shows; files not named keep their "
     "place after the named ones.",
     order},
    {"save", "FOLDER-ID NAME [--previous OLD-NAME]", "writes standard input to a Markdown file",
     "Without --previous, NAME must be a new file. With --previous OLD-NAME the file OLD-NAME is saved, and "
     "renamed to NAME when the two differ.",
     save},
    {"trash", "FOLDER-ID NAME", "moves a Markdown file of a folder to the Trash", "", trash},
    {"categories", "", "the categories in use, one a line", "", categories},
    {"migrate", "", "builds the library from the settings of older versions, once", "", migrate},
};

std::string usageLine(const Command& command) {
    std::string line = "usage: quillary ";
    line += command.name;
    if (!command.synopsis.empty()) {
        line += ' ';
        line += command.synopsis;
    }
    return line;
}

void printOverview(std::ostream& out) {
    out << "quillary works on the same Markdown library as the Quillary app.\n\n"
           "usage: quillary COMMAND [ARGUMENTS]\n\ncommands:\n";
    for (const auto& command : commands) {
        const auto synopsis =
            std::string(command.name) + (command.synopsis.empty() ? "" : " ") + std::string(command.synopsis);
        out << "  " << synopsis << std::string(std::max<size_t>(2, 44 - synopsis.size()), ' ') << command.summary
            << '\n';
    }
    out << "\nRun \"quillary COMMAND --help\" for more about a command.\n"
           "Exit status: 0 done, 1 failed (the reason on standard error), 2 wrong usage.\n";
}

void printHelp(const Command& command, std::ostream& out) {
    std::string summary(command.summary);
    summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
    out << usageLine(command) << "\n\n" << summary << ".\n";
    if (!command.details.empty()) out << command.details << '\n';
}

int wrongUsage(std::string_view problem, std::string_view usage) {
    std::cerr << "quillary: " << problem << '\n' << usage << '\n';
    return 2;
}

}  // namespace

int runCommandLine(std::span<const std::string> words) {
    if (words.empty())
        return wrongUsage("no command given", "usage: quillary COMMAND [ARGUMENTS] (see quillary --help)");
    if (words[0] == "--help" || words[0] == "-h") {
        printOverview(std::cout);
        return 0;
    }
    const auto command = std::ranges::find(commands, words[0], &Command::name);
    if (command == std::end(commands))
        return wrongUsage("unknown command " + printable(words[0]),
                          "usage: quillary COMMAND [ARGUMENTS] (see quillary --help)");

    const auto parsed = parseArguments(*command, words.subspan(1));
    switch (parsed.kind) {
        case ParsedArguments::Kind::help:
            printHelp(*command, std::cout);
            return 0;
        case ParsedArguments::Kind::usageError:
            return wrongUsage(std::string(command->name) + ": " + printable(parsed.problem), usageLine(*command));
        case ParsedArguments::Kind::run:
            break;
    }

    const auto container = platform::containerDirectory();
    if (!container) {
        std::cerr << library::LibraryError::containerUnavailableError().message << '\n';
        return 1;
    }
    LibraryStore store(*container);
    const auto result = command->run(store, parsed.invocation);
    std::cout.flush();
    if (!result) {
        std::cerr << printable(result.error().message) << '\n';
        return 1;
    }
    if (!std::cout) {
        std::cerr << "Could not write to standard output.\n";
        return 1;
    }
    return 0;
}

}  // namespace cli
