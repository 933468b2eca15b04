// SPDX-License-Identifier: GPL-3.0-or-later
#include "Lv2Description.h"

#include <cmath>
#include <cstdio>
#include <regex>
#include <vector>

namespace Lv2Description
{
namespace
{
// JUCE ends every statement with " .\n" and a blank line.
std::vector<std::string> splitStatements (const std::string& text)
{
    // Each statement keeps its closing "\n\n", so the pieces joined give back the text exactly;
    // the last piece is whatever follows the final blank line, possibly empty. "a .\n\nb .\n"
    // splits into "a .\n\n" and "b .\n".
    std::vector<std::string> statements;
    size_t start = 0;
    for (size_t end; (end = text.find ("\n\n", start)) != std::string::npos; start = end + 2)
        statements.push_back (text.substr (start, end + 2 - start));
    statements.push_back (text.substr (start));
    return statements;
}

double numberAfter (const std::string& statement, const char* predicate)
{
    // Takes the first run of signs, digits, points and exponent letters after the predicate and
    // its spaces or tabs, and reads it with std::stod.
    const std::regex pattern (std::string (predicate) + "[ \t]+([-+0-9.eE]+)");
    std::smatch match;
    if (! std::regex_search (statement, match, pattern))
        throw UnexpectedText (std::string ("a parameter with labels has no ") + predicate + ":\n" + statement);
    return std::stod (match[1].str());
}

std::string formatNumber (double value)
{
    // Whole values print as integers, so 3.0 becomes "3"; the 1e15 bound keeps the cast within
    // long long. Other values get nine significant digits, so 0.5 stays "0.5".
    if (value == std::round (value) && std::abs (value) < 1.0e15)
        return std::to_string (static_cast<long long> (value));

    char text[32];
    std::snprintf (text, sizeof (text), "%.9g", value);
    return text;
}

// The i-th of n labels sits at minimum + i * (maximum - minimum) / (n - 1):
// the framework writes them in step order.
std::string placeScalePoints (const std::string& statement)
{
    // Group 1 keeps the predicate and its spacing, so only the number in group 2 is replaced.
    static const std::regex valuePattern (R"((rdf:value[ \t]+)([-+0-9.eE]+))");

    const auto count = std::distance (std::sregex_iterator (statement.begin(), statement.end(), valuePattern),
                                      std::sregex_iterator());
    if (count < 2)
        throw UnexpectedText ("a parameter with fewer than two labels:\n" + statement);

    const double minimum = numberAfter (statement, "lv2:minimum");
    const double maximum = numberAfter (statement, "lv2:maximum");
    // Minimum 0, maximum 3 and four labels give a step of 1 and values 0, 1, 2, 3. Run again, the
    // same numbers come out, so the rewrite is idempotent.
    const double step = (maximum - minimum) / static_cast<double> (count - 1);

    std::string result;
    long index = 0;
    auto last = statement.cbegin();
    for (std::sregex_iterator it (statement.begin(), statement.end(), valuePattern), end; it != end; ++it, ++index)
    {
        const auto& match = *it;
        // Text between matches is copied unchanged, and only the number itself is swapped.
        result.append (last, match[2].first);
        result += formatNumber (minimum + static_cast<double> (index) * step);
        last = match[2].second;
    }
    result.append (last, statement.cend());
    return result;
}

// A bracketed block of the plug-in's statement, such as "\tdoap:maintainer [ ... ] ;\n",
// cut out of it and returned; empty when there is none.
std::string cutBlock (std::string& statement, const std::string& predicate)
{
    // A block starts with a tab, the predicate and " [\n", and ends at the first "\n\t] ;\n" after
    // it; the cut includes that closing.
    const auto start = statement.find ("\t" + predicate + " [\n");
    if (start == std::string::npos)
        return {};

    const std::string closing = "\n\t] ;\n";
    const auto end = statement.find (closing, start);
    if (end == std::string::npos)
        throw UnexpectedText ("the plug-in's " + predicate + " block does not close");

    const auto block = statement.substr (start, end + closing.size() - start);
    statement.erase (start, block.size());
    return block;
}

// The plug-in's maintainer and release belong to a doap:Project; the plug-in
// names that project with lv2:project instead of being typed a project
// itself, which hosts would read as its class.
std::string moveProjectOut (std::string& plugin, const std::string& licenseIri)
{
    // A plug-in already naming its project was corrected before. The empty result tells the caller
    // to add no project statement, which keeps correct idempotent.
    if (plugin.find ("\tlv2:project ") != std::string::npos)
        return {};

    const auto nameStart = plugin.find ("\tdoap:name ");
    // rfind at position 0 checks that the statement begins with "<", its subject IRI.
    if (plugin.rfind ("<", 0) != 0 || nameStart == std::string::npos)
        throw UnexpectedText ("the plug-in has no subject or no doap:name");

    const auto pluginIri = plugin.substr (1, plugin.find ('>') - 1);
    const auto projectIri = pluginIri + "#project";
    // The name line, newline included, is repeated in the project's statement.
    const auto nameLine = plugin.substr (nameStart, plugin.find ('\n', nameStart) + 1 - nameStart);

    auto maintainer = cutBlock (plugin, "doap:maintainer");
    auto release = cutBlock (plugin, "doap:release");
    // A missing maintainer block comes back empty and fails here, so a maintainer is required; a
    // release is not.
    if (maintainer.find ("foaf:mbox <") == std::string::npos)
        throw UnexpectedText ("the plug-in's maintainer has no foaf:mbox");

    // doap:name is searched again because the cuts above may have moved it.
    plugin.insert (plugin.find ('\n', plugin.find ("\tdoap:name ")) + 1, "\tlv2:project <" + projectIri + "> ;\n");

    std::string project = "<" + projectIri + ">\n\ta doap:Project ;\n" + nameLine + "\tdoap:license <" + licenseIri + "> ;\n"
                          + maintainer + release;
    // The project ends with its last block's " ;\n"; swapping those three characters for " .\n"
    // closes the statement, so "\t] ;\n" becomes "\t] .\n".
    project.replace (project.size() - 3, 3, " .\n");
    return project;
}

std::string correctPlugin (std::string statement, const std::string& licenseIri)
{
    // The lookahead leaves addresses that already start with mailto: untouched, so a second pass
    // changes nothing.
    static const std::regex mbox (R"(foaf:mbox <(?!mailto:)([^>]*)>)");
    statement = std::regex_replace (statement, mbox, "foaf:mbox <mailto:$1>");

    static const std::string type = "\ta lv2:Plugin";
    // Only plug-in statements reach here, so the type line is always found.
    const auto typeStart = statement.find (type);
    if (statement.find ("lv2:DynamicsPlugin") == std::string::npos)
        statement.insert (typeStart + type.size(), " , lv2:DynamicsPlugin");

    if (statement.find ("doap:license") == std::string::npos)
    {
        const auto name = statement.find ("\tdoap:name ");
        if (name == std::string::npos)
            throw UnexpectedText ("the plug-in has no doap:name");
        // The licence line goes right after the doap:name line.
        statement.insert (statement.find ('\n', name) + 1, "\tdoap:license <" + licenseIri + "> ;\n");
    }

    const auto project = moveProjectOut (statement, licenseIri);
    if (project.empty())
        return statement;

    // The project's statement follows the plug-in's, a blank line between.
    const bool last = statement.size() < 2 || statement.compare (statement.size() - 2, 2, "\n\n") != 0;
    // The file's last statement has no trailing blank line, so one is added before the project.
    // Otherwise the project takes the blank line after it.
    return last ? statement + "\n" + project : statement + project + "\n";
}

bool isPluginStatement (const std::string& statement)
{
    return statement.find ("\ta lv2:Plugin") != std::string::npos;
}
} // namespace

std::string correct (const std::string& dspTtl, const std::string& licenseIri)
{
    std::string result;
    int plugins = 0;

    for (auto& statement : splitStatements (dspTtl))
    {
        // A statement with scale points is never treated as the plug-in, even if it holds the
        // plug-in type.
        if (statement.find ("lv2:scalePoint") != std::string::npos)
            statement = placeScalePoints (statement);
        else if (isPluginStatement (statement))
        {
            statement = correctPlugin (statement, licenseIri);
            ++plugins;
        }
        result += statement;
    }

    // Zero or several plug-ins both throw, after the whole text has been scanned.
    if (plugins != 1)
        throw UnexpectedText ("expected one plug-in in the description, found " + std::to_string (plugins));
    return result;
}

std::string withoutProgramPresets (const std::string& manifestTtl)
{
    std::string result;
    for (const auto& statement : splitStatements (manifestTtl))
        if (statement.find ("a pset:Preset") == std::string::npos || statement.find (":Program>") == std::string::npos)
            result += statement;
    return result;
}
} // namespace Lv2Description
