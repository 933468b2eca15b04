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
    std::vector<std::string> statements;
    size_t start = 0;
    for (size_t end; (end = text.find ("\n\n", start)) != std::string::npos; start = end + 2)
        statements.push_back (text.substr (start, end + 2 - start));
    statements.push_back (text.substr (start));
    return statements;
}

double numberAfter (const std::string& statement, const char* predicate)
{
    const std::regex pattern (std::string (predicate) + "[ \t]+([-+0-9.eE]+)");
    std::smatch match;
    if (! std::regex_search (statement, match, pattern))
        throw UnexpectedText (std::string ("a parameter with labels has no ") + predicate + ":\n" + statement);
    return std::stod (match[1].str());
}

std::string formatNumber (double value)
{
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
    static const std::regex valuePattern (R"((rdf:value[ \t]+)([-+0-9.eE]+))");

    const auto count = std::distance (std::sregex_iterator (statement.begin(), statement.end(), valuePattern),
                                      std::sregex_iterator());
    if (count < 2)
        throw UnexpectedText ("a parameter with fewer than two labels:\n" + statement);

    const double minimum = numberAfter (statement, "lv2:minimum");
    const double maximum = numberAfter (statement, "lv2:maximum");
    const double step = (maximum - minimum) / static_cast<double> (count - 1);

    std::string result;
    long index = 0;
    auto last = statement.cbegin();
    for (std::sregex_iterator it (statement.begin(), statement.end(), valuePattern), end; it != end; ++it, ++index)
    {
        const auto& match = *it;
        result.append (last, match[2].first);
        result += formatNumber (minimum + static_cast<double> (index) * step);
        last = match[2].second;
    }
    result.append (last, statement.cend());
    return result;
}

std::string correctPlugin (std::string statement, const std::string& licenseIri)
{
    static const std::regex mbox (R"(foaf:mbox <(?!mailto:)([^>]*)>)");
    if (statement.find ("foaf:mbox <") == std::string::npos)
        throw UnexpectedText ("the plug-in's maintainer has no foaf:mbox");
    statement = std::regex_replace (statement, mbox, "foaf:mbox <mailto:$1>");

    if (statement.find ("doap:Project") == std::string::npos)
    {
        const auto type = statement.find ("\ta lv2:Plugin ;");
        if (type == std::string::npos)
            throw UnexpectedText ("the plug-in has no 'a lv2:Plugin ;' line");
        statement.insert (type + std::string ("\ta lv2:Plugin").size(), " , doap:Project");
    }

    if (statement.find ("doap:license") == std::string::npos)
    {
        const auto name = statement.find ("\tdoap:name ");
        if (name == std::string::npos)
            throw UnexpectedText ("the plug-in has no doap:name");
        statement.insert (statement.find ('\n', name) + 1, "\tdoap:license <" + licenseIri + "> ;\n");
    }

    return statement;
}

bool isPluginStatement (const std::string& statement)
{
    return statement.find ("\ta lv2:Plugin") != std::string::npos && statement.find ("doap:maintainer") != std::string::npos;
}
} // namespace

std::string correct (const std::string& dspTtl, const std::string& licenseIri)
{
    std::string result;
    int plugins = 0;

    for (auto& statement : splitStatements (dspTtl))
    {
        if (statement.find ("lv2:scalePoint") != std::string::npos)
            statement = placeScalePoints (statement);
        else if (isPluginStatement (statement))
        {
            statement = correctPlugin (statement, licenseIri);
            ++plugins;
        }
        result += statement;
    }

    if (plugins != 1)
        throw UnexpectedText ("expected one plug-in in the description, found " + std::to_string (plugins));
    return result;
}
} // namespace Lv2Description
