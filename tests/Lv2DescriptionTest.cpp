// SPDX-License-Identifier: GPL-3.0-or-later
// The built LV2 bundle's description as hosts read it, through lilv, held
// against the plug-in's own parameters; and the step that corrects what the
// framework writes.

#include "FactoryPresets.h"
#include "KelvoEngineProcessor.h"
#include "Lv2Description.h"

#include <lilv/lilv.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace
{
// Each deleter hands its lilv object back to the matching lilv free function, so the unique_ptr
// aliases below release worlds, nodes and node lists however a test exits.
struct WorldDeleter
{
    void operator() (LilvWorld* w) const noexcept { lilv_world_free (w); }
};
struct NodeDeleter
{
    void operator() (LilvNode* n) const noexcept { lilv_node_free (n); }
};
struct NodesDeleter
{
    void operator() (LilvNodes* n) const noexcept { lilv_nodes_free (n); }
};
using Node = std::unique_ptr<LilvNode, NodeDeleter>;

// The bundle found as a host finds it: beside the system's LV2 vocabularies,
// whose classes and labels hosts show.
class Description : public testing::Test
{
protected:
    // The search path joins the bundle's parent folder and the system LV2 folder with a colon. The
    // system vocabularies are needed because the class label checked later comes from them, not
    // from the bundle.
    Description()
    {
        const auto path = juce::File (KELVO_LV2_BUNDLE).getParentDirectory().getFullPathName() + ":/usr/lib/lv2";
        const Node lv2Path (lilv_new_string (world.get(), path.toRawUTF8()));
        lilv_world_set_option (world.get(), LILV_OPTION_LV2_PATH, lv2Path.get());
        lilv_world_load_all (world.get());
        // lilv_world_load_all reads only the manifests. The plugin's own data files are loaded
        // afterwards with lilv_world_load_resource, so queries through lilv_world_get can see its
        // parameters and scale points. If the URI is not found, plugin stays null and each fixture
        // test stops at its first assertion.
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), pluginUri.get());
        if (plugin != nullptr)
            lilv_world_load_resource (world.get(), pluginUri.get());
    }

    Node uri (const std::string& text) const { return Node (lilv_new_uri (world.get(), text.c_str())); }

    // lilv_world_get returns the first matching object as a new node, or null when there is none.
    // The returned Node owns it, and the temporary predicate node lives until the end of the call.
    Node get (const LilvNode* subject, const std::string& predicate) const
    {
        return Node (lilv_world_get (world.get(), subject, uri (predicate).get(), nullptr));
    }

    // Value to label, for every lv2:scalePoint of the parameter.
    std::map<float, std::string> labels (const juce::String& parameterId) const
    {
        std::map<float, std::string> points;
        // Parameters are looked up as the plug-in URI, a colon and the parameter ID. A parameter
        // published under any other name yields an empty map.
        const auto property = uri (KELVO_LV2_URI ":" + parameterId.toStdString());
        const std::unique_ptr<LilvNodes, NodesDeleter> nodes (
            lilv_world_find_nodes (world.get(), property.get(), uri (lv2Core + "scalePoint").get(), nullptr));

        LILV_FOREACH (nodes, i, nodes.get())
        {
            const auto* point = lilv_nodes_get (nodes.get(), i);
            const auto label = get (point, rdfs + "label");
            const auto value = get (point, rdf + "value");
            // A scale point that lacks a label or a value is skipped. Two points with the same
            // value keep the label read last. Keying by float sorts the map by value.
            if (label != nullptr && value != nullptr)
                points[lilv_node_as_float (value.get())] = lilv_node_as_string (label.get());
        }
        return points;
    }

    inline static const std::string lv2Core = "http://lv2plug.in/ns/lv2core#";
    inline static const std::string rdfs = "http://www.w3.org/2000/01/rdf-schema#";
    inline static const std::string rdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";

    // The world must be declared before pluginUri, because members are built in declaration order
    // and uri() already uses the world.
    std::unique_ptr<LilvWorld, WorldDeleter> world { lilv_world_new() };
    const Node pluginUri = uri (KELVO_LV2_URI);
    const LilvPlugin* plugin = nullptr;
};

// Reads the whole built file as raw bytes. A missing file gives empty text, which the scale-point
// assertion in the caller then fails on.
std::string dspTtl()
{
    std::ifstream in (KELVO_LV2_BUNDLE "/dsp.ttl", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

// Hosts exchange a discrete parameter's value in its own range (a choice's
// index); each label must name the value it sits at.
TEST_F (Description, LabelsSitAtTheValuesTheyName)
{
    ASSERT_NE (plugin, nullptr);
    KelvoEngineProcessor processor;
    juce::StringArray checked;

    for (auto* p : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (parameter, nullptr);
        // Only discrete parameters get scale points, so continuous ones are not checked.
        if (! parameter->isDiscrete())
            continue;

        SCOPED_TRACE (parameter->getParameterID());
        const auto points = labels (parameter->getParameterID());
        // One label per step. For example, audition's four choices must give exactly four points.
        EXPECT_EQ (static_cast<int> (points.size()), parameter->getNumSteps());

        // Each label's value goes through the parameter's own text conversion. For audition, value
        // 2 maps to 2/3 and must read back as "Tone".
        for (const auto& [value, label] : points)
            EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (value), 1024).toStdString(), label)
                << "at " << value;
        checked.add (parameter->getParameterID());
    }

    // Pins which parameters are discrete, in index order. Adding or dropping a discrete parameter
    // changes this list and the test points it out.
    EXPECT_EQ (checked, juce::StringArray ({ "oversampling", "audition" }));
    EXPECT_EQ (labels ("audition"),
               (std::map<float, std::string> { { 0.0f, "Full" }, { 1.0f, "Impact" }, { 2.0f, "Tone" }, { 3.0f, "Delta" } }));
}

// What a host lists about the plug-in, each read the way lilv-based hosts
// (Ardour, Carla, jalv) read it.
TEST_F (Description, HostsReadTheClassTheMakerAndTheLicence)
{
    ASSERT_NE (plugin, nullptr);
    const auto* pluginClass = lilv_plugin_get_class (plugin);
    const Node author (lilv_plugin_get_author_name (plugin));
    const Node email (lilv_plugin_get_author_email (plugin));
    const auto license = get (pluginUri.get(), "http://usefulinc.com/ns/doap#license");

    // A missing node shows as "(none)", so an absent field fails as a readable mismatch rather
    // than passing a null pointer to lilv.
    const auto text = [] (const LilvNode* node) { return node == nullptr ? std::string ("(none)") : std::string (lilv_node_as_string (node)); };
    const std::pair<std::string, std::string> rows[] = {
        { text (lilv_plugin_class_get_uri (pluginClass)), lv2Core + "DynamicsPlugin" },
        { text (lilv_plugin_class_get_label (pluginClass)), "Dynamics Plugin" },
        { text (author.get()), "Quorvel Audio" },
        { text (email.get()), "mailto:" KELVO_COMPANY_EMAIL },
        { text (license.get()), KELVO_LICENSE_IRI },
    };
    for (const auto& [read, expected] : rows)
        EXPECT_EQ (read, expected);
}

// The factory presets and nothing else: no preset that changes no value.
TEST_F (Description, ListsTheFactoryPresetsOnly)
{
    ASSERT_NE (plugin, nullptr);
    // Preset files are separate resources. Each one is loaded before its label is read, otherwise
    // lilv_world_get finds nothing for it.
    const std::unique_ptr<LilvNodes, NodesDeleter> presets (
        lilv_plugin_get_related (plugin, uri ("http://lv2plug.in/ns/ext/presets#Preset").get()));

    // A multiset counts duplicates, so two presets sharing one name, or one extra unnamed preset,
    // still make the comparison fail.
    std::multiset<std::string> labels;
    LILV_FOREACH (nodes, i, presets.get())
    {
        const auto* preset = lilv_nodes_get (presets.get(), i);
        lilv_world_load_resource (world.get(), preset);
        const auto label = get (preset, rdfs + "label");
        labels.insert (label == nullptr ? "(no label)" : lilv_node_as_string (label.get()));
    }

    std::multiset<std::string> expected;
    for (const auto& preset : FactoryPresets::all)
        expected.insert (preset.name);
    EXPECT_EQ (labels, expected);
}

TEST (Lv2DescriptionStep, ChangesNothingTheSecondTime)
{
    const auto built = dspTtl();
    // Checking for a scale point first keeps the comparison below from passing on an empty or
    // unbuilt file.
    ASSERT_NE (built.find ("lv2:scalePoint"), std::string::npos);
    EXPECT_EQ (Lv2Description::correct (built, KELVO_LICENSE_IRI), built);
}

// A discrete range that starts elsewhere than zero, and text the framework
// would not write.
TEST (Lv2DescriptionStep, PlacesLabelsInTheParametersRangeAndRefusesStrangeText)
{
    // The range runs from -2 to 4, and the scale points hold 0, 0.5 and 1. Correction must rescale
    // them into the range: -2 + 0.5 × 6 gives 1, and 1 gives 4. The tab before the semicolon
    // checks that trailing whitespace is tolerated.
    const std::string parameter = "plug:steps\n"
                                  "\ta lv2:Parameter ;\n"
                                  "\tlv2:default 2 ;\n"
                                  "\tlv2:minimum -2 ;\n"
                                  "\tlv2:maximum 4\t ;\n"
                                  "\tlv2:portProperty lv2:enumeration ;\n"
                                  "\tlv2:scalePoint [\n\t\trdfs:label \"a\" ;\n\t\trdf:value 0 ;\n"
                                  "\t], [\n\t\trdfs:label \"b\" ;\n\t\trdf:value 0.5 ;\n"
                                  "\t], [\n\t\trdfs:label \"c\" ;\n\t\trdf:value 1 ;\n\t] .\n\n";
    const std::string plugin = "<https://example.com/p>\n"
                               "\ta lv2:Plugin ;\n"
                               "\tdoap:name \"P\" ;\n"
                               "\tdoap:maintainer [\n\t\tfoaf:mbox <me@example.com> ;\n\t] ;\n"
                               "\tlv2:port [\n\t\tlv2:index 0 ;\n\t] .\n";

    // Besides the rescaled values, the plug-in block must gain the dynamics class, a project link
    // and the licence. The project block must get the maintainer, with the bare address turned
    // into a mailto URI.
    const auto corrected = Lv2Description::correct (parameter + plugin, "http://spdx.org/licenses/MIT");
    for (const char* expected : { "rdf:value -2 ;", "rdf:value 1 ;", "rdf:value 4 ;",
                                  "<https://example.com/p>\n\ta lv2:Plugin , lv2:DynamicsPlugin ;\n\tdoap:name \"P\" ;\n"
                                  "\tlv2:project <https://example.com/p#project> ;\n"
                                  "\tdoap:license <http://spdx.org/licenses/MIT> ;\n",
                                  "<https://example.com/p#project>\n\ta doap:Project ;\n\tdoap:name \"P\" ;\n"
                                  "\tdoap:license <http://spdx.org/licenses/MIT> ;\n"
                                  "\tdoap:maintainer [\n\t\tfoaf:mbox <mailto:me@example.com> ;\n\t] .\n" })
        EXPECT_NE (corrected.find (expected), std::string::npos) << expected << "\n" << corrected;
    // Running the step on its own output must change nothing.
    EXPECT_EQ (Lv2Description::correct (corrected, "http://spdx.org/licenses/MIT"), corrected);

    const std::string noAddress = "<https://example.com/p>\n\ta lv2:Plugin ;\n\tdoap:name \"P\" ;\n\tdoap:maintainer [\n\t] ;\n"
                                  "\tlv2:port [\n\t] .\n";
    // Text that departs from what the framework writes must throw rather than pass through
    // half-corrected. Here that is a maintainer with no address, or a file with no plug-in block.
    EXPECT_THROW (Lv2Description::correct (parameter + noAddress, "x"), Lv2Description::UnexpectedText);
    EXPECT_THROW (Lv2Description::correct (parameter, "x"), Lv2Description::UnexpectedText) << "no plug-in";
}

// The framework lists a preset for its single program; it selects program 0
// and sets no value. Everything else in the manifest stays as written.
TEST (Lv2DescriptionStep, DropsTheProgramPresetFromTheManifest)
{
    const std::string plugin = "<https://example.com/p>\n\ta lv2:Plugin ;\n\trdfs:seeAlso <dsp.ttl> .\n\n";
    const std::string program = "<https://example.com/p:preset1>\n\ta pset:Preset ;\n\trdfs:label \"Default\" ;\n"
                                "\tstate:state [ <https://example.com/p:Program> \"0\"^^xsd:int ; ] .\n\n";
    const std::string factory = "<https://example.com/p/presets/a>\n\ta pset:Preset ;\n\trdfs:label \"A\" .\n";

    // Only the block whose state sets the program is removed; factory presets and the plug-in
    // block stay byte for byte. Input without such a block comes back unchanged.
    EXPECT_EQ (Lv2Description::withoutProgramPresets (plugin + program + factory), plugin + factory);
    EXPECT_EQ (Lv2Description::withoutProgramPresets (plugin + factory), plugin + factory);
}
