// SPDX-License-Identifier: GPL-3.0-or-later
// The built LV2 bundle's description as hosts read it, through lilv, held
// against the plug-in's own parameters; and the step that corrects what the
// framework writes.

#include "KelvoEngineProcessor.h"
#include "Lv2Description.h"

#include <lilv/lilv.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace
{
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

// The bundle loaded into a world of its own, as a host finds it.
class Description : public testing::Test
{
protected:
    Description()
    {
        const Node bundle (lilv_new_file_uri (world.get(), nullptr, KELVO_LV2_BUNDLE "/"));
        lilv_world_load_bundle (world.get(), bundle.get());
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), pluginUri.get());
        if (plugin != nullptr)
            lilv_world_load_resource (world.get(), pluginUri.get());
    }

    Node uri (const std::string& text) const { return Node (lilv_new_uri (world.get(), text.c_str())); }

    Node get (const LilvNode* subject, const std::string& predicate) const
    {
        return Node (lilv_world_get (world.get(), subject, uri (predicate).get(), nullptr));
    }

    // Value to label, for every lv2:scalePoint of the parameter.
    std::map<float, std::string> labels (const juce::String& parameterId) const
    {
        std::map<float, std::string> points;
        const auto property = uri (KELVO_LV2_URI ":" + parameterId.toStdString());
        const std::unique_ptr<LilvNodes, NodesDeleter> nodes (
            lilv_world_find_nodes (world.get(), property.get(), uri (lv2Core + "scalePoint").get(), nullptr));

        LILV_FOREACH (nodes, i, nodes.get())
        {
            const auto* point = lilv_nodes_get (nodes.get(), i);
            const auto label = get (point, rdfs + "label");
            const auto value = get (point, rdf + "value");
            if (label != nullptr && value != nullptr)
                points[lilv_node_as_float (value.get())] = lilv_node_as_string (label.get());
        }
        return points;
    }

    inline static const std::string lv2Core = "http://lv2plug.in/ns/lv2core#";
    inline static const std::string rdfs = "http://www.w3.org/2000/01/rdf-schema#";
    inline static const std::string rdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";

    std::unique_ptr<LilvWorld, WorldDeleter> world { lilv_world_new() };
    const Node pluginUri = uri (KELVO_LV2_URI);
    const LilvPlugin* plugin = nullptr;
};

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
        if (! parameter->isDiscrete())
            continue;

        SCOPED_TRACE (parameter->getParameterID());
        const auto points = labels (parameter->getParameterID());
        EXPECT_EQ (static_cast<int> (points.size()), parameter->getNumSteps());

        for (const auto& [value, label] : points)
            EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (value), 1024).toStdString(), label)
                << "at " << value;
        checked.add (parameter->getParameterID());
    }

    EXPECT_EQ (checked, juce::StringArray ({ "oversampling", "audition" }));
    EXPECT_EQ (labels ("audition"),
               (std::map<float, std::string> { { 0.0f, "Full" }, { 1.0f, "Impact" }, { 2.0f, "Tone" }, { 3.0f, "Delta" } }));
}

TEST_F (Description, NamesTheMakersAddressAndTheLicence)
{
    ASSERT_NE (plugin, nullptr);
    const Node email (lilv_plugin_get_author_email (plugin));
    ASSERT_NE (email, nullptr);
    EXPECT_STREQ (lilv_node_as_uri (email.get()), "mailto:" KELVO_COMPANY_EMAIL);

    const auto license = get (pluginUri.get(), "http://usefulinc.com/ns/doap#license");
    ASSERT_NE (license, nullptr);
    EXPECT_STREQ (lilv_node_as_uri (license.get()), KELVO_LICENSE_IRI);
}

TEST (Lv2DescriptionStep, ChangesNothingTheSecondTime)
{
    const auto built = dspTtl();
    ASSERT_NE (built.find ("lv2:scalePoint"), std::string::npos);
    EXPECT_EQ (Lv2Description::correct (built, KELVO_LICENSE_IRI), built);
}

// A discrete range that starts elsewhere than zero, and text the framework
// would not write.
TEST (Lv2DescriptionStep, PlacesLabelsInTheParametersRangeAndRefusesStrangeText)
{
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
                               "\tdoap:maintainer [\n\t\tfoaf:mbox <me@example.com> ;\n\t] .\n";

    const auto corrected = Lv2Description::correct (parameter + plugin, "http://spdx.org/licenses/MIT");
    for (const char* expected : { "rdf:value -2 ;", "rdf:value 1 ;", "rdf:value 4 ;", "foaf:mbox <mailto:me@example.com>",
                                  "a lv2:Plugin , doap:Project ;", "doap:license <http://spdx.org/licenses/MIT> ;" })
        EXPECT_NE (corrected.find (expected), std::string::npos) << expected << "\n" << corrected;

    const std::string noAddress = "<https://example.com/p>\n\ta lv2:Plugin ;\n\tdoap:name \"P\" ;\n\tdoap:maintainer [\n\t] .\n";
    EXPECT_THROW (Lv2Description::correct (parameter + noAddress, "x"), Lv2Description::UnexpectedText);
    EXPECT_THROW (Lv2Description::correct (parameter, "x"), Lv2Description::UnexpectedText) << "no plug-in";
}
