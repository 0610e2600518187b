/*
 * Tests the preset file code: file naming, the default folder and how it takes over a former
 * folder, saving and loading, and the checks a file must pass before it is loaded. Each fixture
 * gets a temporary home, a "files" folder inside it and a fresh processor whose MIDI learn timer
 * is stopped, so a test commits a learned mapping by calling the timer callback itself.
 * FileSizeLimit lowers the process's file size limit so that a save fails partway, the way it
 * would on a full disk. Most tests read the outcome's ok flag, message and file, and then confirm
 * that a failure left the processor, its preset name and the files on disk as they were.
 */
#include <HwPresetFile.h>
#include <HwProcessor.h>
#include <Unit.h>

#include <TemporaryHome.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

using brisko::hw::PresetFile;
using brisko::hw::Processor;

namespace
{
using brisko::test::TemporaryHome;

/** Limits the size of files this process may write, as a full disk would. */
struct FileSizeLimit
{
    // SIGXFSZ is ignored before the limit is lowered because its default action ends the process;
    // while it is ignored, a write past the limit fails with EFBIG instead. Only the soft limit is
    // changed, so the destructor can raise it back up.
    explicit FileSizeLimit (rlim_t bytes)
    {
        oldHandler = std::signal (SIGXFSZ, SIG_IGN);
        ::getrlimit (RLIMIT_FSIZE, &old);
        auto limited = old;
        limited.rlim_cur = bytes;
        ::setrlimit (RLIMIT_FSIZE, &limited);
    }

    // The old limit is restored before the old signal handler, so the limit is never low while the
    // default handler is back in place.
    ~FileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &old);
        std::signal (SIGXFSZ, oldHandler);
    }

    // Holds the limits read at construction and the handler returned by std::signal, which the
    // destructor puts back.
    rlimit old {};
    void (*oldHandler) (int) = nullptr;
};

const juce::String header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// These root attributes mark a file as this product's own, in format 1; the check cases change
// them one at a time.
const juce::String ours = R"(product="HwVelmEq" productName="BK-T2" presetFormat="1")";

/** A preset document with these root attributes and children. */
juce::String document (const juce::String& attributes, const juce::String& children)
{
    // For example, document (ours, "") gives the header, then "<HwVelmEq product=...
    // presetFormat=\"1\">\n", then "</HwVelmEq>\n".
    return header + "<HwVelmEq " + attributes + ">\n" + children + "</HwVelmEq>\n";
}

// The smallest valid preset here, with a single known setting. It is the starting text for most of
// the check cases and the old file in the failed-write test.
const juce::String subOnly = document (ours, R"(<PARAM id="sub" value="2.5"/>)" "\n");

struct PresetFixture : ::testing::Test
{
    PresetFixture()
    {
        // The folder is made up front so that write() can put files straight into it.
        folder.createDirectory();
        processor.getMidiLearn().stopTimer();
    }

    juce::File write (const juce::String& name, const juce::String& text) const
    {
        auto file = folder.getChildFile (name);
        // asUnicode and the header bytes are both off and line endings are "\n", so the bytes on
        // disk are exactly the text's bytes. The size cases depend on this when they measure
        // against maxBytes.
        file.replaceWithText (text, false, false, "\n");
        return file;
    }

    juce::File writeBytes (const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    PresetFile::Outcome check (const juce::File& file, std::unique_ptr<juce::XmlElement>* out = nullptr) const
    {
        // On success, out (when given) receives the parsed root element; on every failure it stays
        // null, as the check cases assert.
        return PresetFile::check (info, "HwVelmEq", file, out);
    }

    float value (const char* id) { return processor.parameter (id)->getValue(); }
    // value gives the normalised 0..1 value and plain gives it in the parameter's own units. For
    // example, band40 set to 0.0 reads -5 in plain units, and the same band at 1.0 is written to a
    // file as 5.
    float plain (const char* id) { auto* p = processor.parameter (id); return p->convertFrom0to1 (p->getValue()); }

    /** The names in a folder, sorted and joined with "|". */
    juce::String filesIn (const juce::File& dir) const
    {
        juce::StringArray names;
        // Lists only the top level and includes folders, so any temporary file or folder left
        // beside a preset makes the joined string differ.
        for (const auto& f : dir.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (f.getFileName());
        names.sort (true);
        return names.joinIntoString ("|");
    }

    // Members are initialised in the order they are declared: home before folder, which is built
    // from home.root, and processor before info, which is copied from its unit.
    TemporaryHome home;
    juce::File folder = home.root.getChildFile ("files");
    Processor processor { hwvelmeq::makeUnit() };
    brisko::hw::ProductInfo info = processor.unit().info;
};
} // namespace

//==============================================================================
TEST_F (PresetFixture, WithExtensionReplacesOnlyShortAlphanumericExtensions)
{
    const auto dir = juce::File ("/some/folder");

    struct Case { const char* given; const char* expected; };
    // From these cases: the last extension is replaced only if it is made of letters and digits
    // and is at most 16 characters counting the dot. A lone dot, a space or a hyphen keeps the
    // whole name and the preset extension is added after it. Only the last of several extensions
    // is replaced. A matching extension in another case is kept as it is.
    const Case cases[] {
        { "Mix", "Mix.hwvelmeqpreset" },
        { "Mix.txt", "Mix.hwvelmeqpreset" },
        { "Mix.hwvelmeqpreset", "Mix.hwvelmeqpreset" },
        { "Mix.HWVELMEQPRESET", "Mix.HWVELMEQPRESET" },
        { "Take 2.5", "Take 2.hwvelmeqpreset" },
        { "Mix.old copy", "Mix.old copy.hwvelmeqpreset" },
        { "Mix.verylongsuffix12345", "Mix.verylongsuffix12345.hwvelmeqpreset" },
        { "Mix.abcdefghijklmno", "Mix.hwvelmeqpreset" },                          // 16 with the dot
        { "Mix.abcdefghijklmnop", "Mix.abcdefghijklmnop.hwvelmeqpreset" },        // 17
        { "Mix.", "Mix..hwvelmeqpreset" },                                        // a lone dot
        { "Mix.t-t", "Mix.t-t.hwvelmeqpreset" },
        { "Mix.tar.gz", "Mix.tar.hwvelmeqpreset" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetFile::withExtension (info, dir.getChildFile (c.given)), dir.getChildFile (c.expected)) << c.given;

    // An empty File stays empty and does not gain an extension.
    EXPECT_EQ (PresetFile::withExtension (info, juce::File()), juce::File());
}

TEST_F (PresetFixture, SuggestedFileNameTakesTheLastPartMadeLegal)
{
    struct Case { const char* displayName; const char* expected; };
    // The name keeps only the text after the last "/". It is trimmed, characters not allowed in
    // file names are dropped, and "My preset" is used when nothing is left. For example, "Kick:
    // tight?" loses its ':' and '?' and becomes "Kick tight".
    const Case cases[] {
        { "Vocals / Bright Air", "Bright Air" },
        { "A / B / C", "C" },
        { "  Warm  ", "Warm" },
        { "Init", "Init" },
        { "Kick: tight?", "Kick tight" },
        { "Drums / ", "My preset" },
        { "", "My preset" },
        { ":*?<>|", "My preset" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetFile::suggestedFileName (c.displayName), c.expected) << c.displayName;
}

TEST_F (PresetFixture, DefaultFolderIsUnderDocumentsAndIsMadeOnRequest)
{
    // The path is under the temporary home, so nothing outside the test folder is touched.
    const auto expected = home.root.getChildFile ("Documents/Brisko/BK-T2/Presets");

    EXPECT_EQ (PresetFile::defaultFolder (info), expected);
    // defaultFolder only works out the path; ensureDefaultFolder also creates the folder.
    EXPECT_FALSE (expected.exists());

    EXPECT_EQ (PresetFile::ensureDefaultFolder (info), expected);
    EXPECT_TRUE (expected.isDirectory());
}

TEST_F (PresetFixture, DefaultFolderTakesOverTheFirstFormerFolderThatMoves)
{
    const auto brisko = home.root.getChildFile ("Documents/Brisko");
    // The former folders are tried in the order they are listed. XY-0 is a file, so it is skipped.
    // "absent" does not exist. "XY:1" becomes "XY1" once made legal and is found, so it is moved
    // under the model's name. XY-1b comes later in the list and is left alone.
    brisko.getChildFile ("XY-0").create();                                        // a file, not a folder
    brisko.getChildFile ("XY1/Presets/Old.xypreset").create();                    // "XY:1" made legal
    brisko.getChildFile ("XY-1b/Presets/Other.xypreset").create();

    auto product = info;
    product.model = "XY-2";
    product.formerFolders = { "XY-0", "absent", "XY:1", "XY-1b" };

    EXPECT_EQ (PresetFile::defaultFolder (product), brisko.getChildFile ("XY-2/Presets"));
    EXPECT_TRUE (brisko.getChildFile ("XY-2/Presets/Old.xypreset").existsAsFile());
    // The folder was moved, not copied: its old name is gone.
    EXPECT_FALSE (brisko.getChildFile ("XY1").exists());
    EXPECT_TRUE (brisko.getChildFile ("XY-0").existsAsFile());
    EXPECT_TRUE (brisko.getChildFile ("XY-1b/Presets/Other.xypreset").existsAsFile());

    // Once the model folder exists, former folders stay where they are.
    EXPECT_EQ (PresetFile::defaultFolder (product), brisko.getChildFile ("XY-2/Presets"));
    EXPECT_TRUE (brisko.getChildFile ("XY-1b").isDirectory());
}

//==============================================================================
TEST_F (PresetFixture, SaveWritesTheSettingWithItsIdentityAndNoMappings)
{
    auto& learn = processor.getMidiLearn();
    // Arming "sub", then feeding CC 7 on channel 1 and running the timer callback, learns one
    // mapping. The saved file must leave this mapping out.
    learn.armFor ("sub");
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 0), 0);
    learn.processMidi (midi);
    learn.timerCallback();
    ASSERT_EQ (learn.mappings.size(), 1u);

    processor.parameter ("band650")->setValueNotifyingHost (1.0f);
    // The target has no extension, so the save adds it.
    const auto target = PresetFile::defaultFolder (info).getChildFile ("Mix");
    const auto outcome = PresetFile::save (processor, target);

    ASSERT_TRUE (outcome.ok) << outcome.message;
    EXPECT_TRUE (outcome.message.isEmpty());
    // A successful save gives an empty message, the file with the extension added, and the file
    // name as the preset name.
    EXPECT_EQ (outcome.file, target.withFileExtension (".hwvelmeqpreset"));
    EXPECT_EQ (processor.getUserPresetName(), "Mix");
    EXPECT_EQ (filesIn (target.getParentDirectory()), "Mix.hwvelmeqpreset");

    const auto text = outcome.file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml")) << text;
    EXPECT_FALSE (text.containsIgnoreCase ("MIDI_MAPPINGS")) << text;

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "HwVelmEq");
    // The file records program 0 and the preset name along with the identity attributes.
    EXPECT_EQ (xml->getStringAttribute ("program"), "0");
    EXPECT_EQ (xml->getStringAttribute ("product"), "HwVelmEq");
    EXPECT_EQ (xml->getStringAttribute ("productName"), "BK-T2");
    EXPECT_EQ (xml->getStringAttribute ("presetFormat"), "1");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Mix");

    juce::StringArray ids;
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        ids.add (param->getStringAttribute ("id"));
    // The ids are sorted (case-sensitive) so the comparison does not depend on the order the file
    // lists them in. All nine parameters are written.
    ids.sort (false);
    EXPECT_EQ (ids.joinIntoString (" "), "airBand airGain band160 band2k5 band40 band650 bypass levelTrim sub");
    // Normalised 1.0 is written as 5.0, so values in the file are in the parameter's own units,
    // not 0..1.
    EXPECT_EQ (xml->getChildByAttribute ("id", "band650")->getDoubleAttribute ("value"), 5.0);

    // The instance keeps its mapping; the file passes its own check.
    EXPECT_EQ (learn.mappings.size(), 1u);
    EXPECT_TRUE (check (outcome.file).ok);
}

TEST_F (PresetFixture, SavedFileLoadsBackAsOneStepAndKeepsMappings)
{
    processor.parameter ("band40")->setValueNotifyingHost (0.0f);
    processor.parameter ("airBand")->setValueNotifyingHost (0.6f);
    processor.parameter ("levelTrim")->setValueNotifyingHost (0.25f);
    // The ".txt" is replaced, as in the withExtension cases.
    const auto saved = PresetFile::save (processor, folder.getChildFile ("Round trip.txt"));
    ASSERT_TRUE (saved.ok) << saved.message;
    EXPECT_EQ (saved.file.getFileName(), "Round trip.hwvelmeqpreset");

    processor.resetToDefaults();
    processor.getMidiLearn().clearAllMappings();
    auto& learn = processor.getMidiLearn();
    // After the reset, a new mapping is learned on channel 2, CC 9. Loading must keep it, because
    // the file carries no mappings.
    learn.armFor ("sub");
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 9, 0), 0);
    learn.processMidi (midi);
    learn.timerCallback();

    const auto loaded = PresetFile::load (processor, saved.file);
    ASSERT_TRUE (loaded.ok) << loaded.message;
    EXPECT_EQ (loaded.file, saved.file);
    EXPECT_EQ (plain ("band40"), -5.0f);
    EXPECT_EQ (value ("airBand"), 0.6f);
    // Normalised 0.25 on levelTrim reads back as -18 plain, within float rounding.
    EXPECT_NEAR (plain ("levelTrim"), -18.0f, 1.0e-4f);
    EXPECT_EQ (processor.getUserPresetName(), "Round trip");

    ASSERT_EQ (learn.mappings.size(), 1u);
    EXPECT_EQ (learn.mappings[0].param, "sub");
    EXPECT_EQ (learn.mappings[0].ch, 2);

    // A single undo brings back both band40 and levelTrim, so the whole load is recorded as one
    // history step.
    processor.getHistory().undo();
    EXPECT_EQ (plain ("band40"), 0.0f);
    EXPECT_EQ (plain ("levelTrim"), 0.0f);
}

TEST_F (PresetFixture, LoadingSomeSettingsResetsTheOthers)
{
    processor.parameter ("band160")->setValueNotifyingHost (1.0f);
    // The file sets only "sub", names an unknown id "other" and asks for program 7.
    const auto file = write ("Some.hwvelmeqpreset",
                             document (ours + R"( program="7")", R"(<PARAM id="sub" value="2.5"/><PARAM id="other" value="3"/>)"));

    const auto outcome = PresetFile::load (processor, file);
    ASSERT_TRUE (outcome.ok) << outcome.message;
    EXPECT_EQ (plain ("sub"), 2.5f);
    // band160 was raised before the load and is absent from the file, so the load returns it to
    // its default.
    EXPECT_EQ (plain ("band160"), 0.0f);
    // The file's program attribute does not change the current program, and the preset name comes
    // from the file name.
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getUserPresetName(), "Some");
}

TEST_F (PresetFixture, LoadingAFileWithoutKnownSettingsChangesNothing)
{
    processor.parameter ("sub")->setValueNotifyingHost (1.0f);
    // Neither id counts as a setting for loading: "drive" is unknown, and "bypass" is neither
    // counted nor applied (it stays 0). The file still passes the check, because the check allows
    // unknown ids.
    const auto file = write ("Alien.hwvelmeqpreset",
                             document (ours, R"(<PARAM id="drive" value="3"/><PARAM id="bypass" value="1"/>)"));

    EXPECT_TRUE (check (file).ok);
    const auto outcome = PresetFile::load (processor, file);
    EXPECT_FALSE (outcome.ok);
    EXPECT_EQ (outcome.message, "\"Alien.hwvelmeqpreset\" has no BK-T2 settings in it, so it was not loaded.");
    EXPECT_EQ (value ("sub"), 1.0f);
    EXPECT_EQ (value ("bypass"), 0.0f);
    EXPECT_TRUE (processor.getUserPresetName().isEmpty());
}

TEST_F (PresetFixture, LoadingAFileThatFailsItsCheckChangesNothing)
{
    processor.parameter ("sub")->setValueNotifyingHost (1.0f);
    const auto file = write ("Bad.hwvelmeqpreset",
                             document (ours, R"(<PARAM id="sub" value="0"/><PARAM id="band40" value="x"/>)"));

    const auto outcome = PresetFile::load (processor, file);
    EXPECT_FALSE (outcome.ok);
    EXPECT_EQ (outcome.message, check (file).message);
    EXPECT_EQ (value ("sub"), 1.0f);
    EXPECT_TRUE (processor.getUserPresetName().isEmpty());
}

//==============================================================================
TEST_F (PresetFixture, SaveFailuresNameTheProblem)
{
    processor.setUserPresetName ("Before");

    // An empty File is refused before anything is written.
    auto outcome = PresetFile::save (processor, juce::File());
    EXPECT_FALSE (outcome.ok);
    EXPECT_EQ (outcome.message, "No file was chosen.");

    // The folder cannot be made because a file of that name is in the way.
    const auto blocker = write ("blocker", "x");
    // The parent folder cannot be made through a file, and the file that is in the way keeps its
    // contents.
    outcome = PresetFile::save (processor, blocker.getChildFile ("sub/Mix"));
    EXPECT_FALSE (outcome.ok);
    EXPECT_EQ (outcome.message, "The folder " + blocker.getChildFile ("sub").getFullPathName() + " could not be created.");
    EXPECT_EQ (blocker.loadFileAsString(), "x");

    // The target is a folder with something in it: it cannot be replaced.
    const auto taken = folder.getChildFile ("Taken.hwvelmeqpreset");
    ASSERT_TRUE (taken.createDirectory());
    ASSERT_TRUE (taken.getChildFile ("keep.txt").replaceWithText ("keep"));
    outcome = PresetFile::save (processor, taken);
    EXPECT_FALSE (outcome.ok);
    EXPECT_EQ (outcome.message, "The preset could not be written to " + taken.getFullPathName()
                                    + ". Check that the folder is not read-only.");
    EXPECT_EQ (taken.getChildFile ("keep.txt").loadFileAsString(), "keep");
    // The folder holds only what was there before: the failed save left no temporary file.
    EXPECT_EQ (filesIn (folder), "blocker|Taken.hwvelmeqpreset");

    // None of the failures changed the preset name set before them.
    EXPECT_EQ (processor.getUserPresetName(), "Before");
}

TEST_F (PresetFixture, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    const auto old = write ("Mix.hwvelmeqpreset", subOnly);
    processor.setUserPresetName ("Before");

    // No room at all, and room for only part of the file (a short write the stream keeps quiet about).
    for (const rlim_t room : { rlim_t (0), rlim_t (64) })
    {
        PresetFile::Outcome outcome;

        {
            // The limit applies only to the save. Its destructor lifts it before the assertions
            // read files and before the next pass of the loop.
            const FileSizeLimit limit (room);
            outcome = PresetFile::save (processor, old);
        }

        EXPECT_FALSE (outcome.ok) << room;
        EXPECT_EQ (outcome.message, "The preset could not be written to " + old.getFullPathName()
                                        + ". Check that the folder is not read-only.");
        // The old file is whole after both a zero-byte write and a 64-byte partial write, and no
        // temporary file is left beside it.
        EXPECT_EQ (old.loadFileAsString(), subOnly);
        EXPECT_EQ (filesIn (folder), "Mix.hwvelmeqpreset");
        EXPECT_EQ (processor.getUserPresetName(), "Before");
    }

    // With room again the same save replaces the file.
    const auto outcome = PresetFile::save (processor, old);
    EXPECT_TRUE (outcome.ok) << outcome.message;
    // The processor's full state differs from subOnly, so different text shows the file was
    // replaced.
    EXPECT_NE (old.loadFileAsString(), subOnly);
    EXPECT_EQ (filesIn (folder), "Mix.hwvelmeqpreset");
}

//==============================================================================
TEST_F (PresetFixture, CheckRejectsEachKindOfBadFileWithItsOwnSentence)
{
    // A valid "sub" follows the bad PARAM, so only the bad PARAM can make the file fail.
    const auto notNumber = [] (const juce::String& param) { return document (ours, param + "\n<PARAM id=\"sub\" value=\"1\"/>\n"); };
    // Pads subOnly to exactly maxBytes + 1 bytes. Its length equals its byte count because it is
    // all ASCII.
    const auto tooLarge = juce::String::repeatedString (" ", (int) PresetFile::maxBytes + 1 - subOnly.length());

    struct Case { const char* name; juce::String text; const char* tail; };
    // The extension is checked first, even when the content is valid. After the root element, only
    // whitespace may follow; a comment or text there fails. Processing instructions, entities and
    // DTDs are refused as damaged. Another product's file is named by its productName, or by its
    // product id when productName is missing. Root tags are matched case by case. A presetFormat
    // that is missing or other than 1 gets the "newer version" sentence. Values must be plain
    // decimal numbers, so even an unknown id holding 1e999 fails. At least one PARAM with a
    // non-empty id is required.
    const Case cases[] {
        { "Mix.txt", subOnly, " is not a BK-T2 preset. BK-T2 presets end in .hwvelmeqpreset." },
        { "Mix", subOnly, " is not a BK-T2 preset. BK-T2 presets end in .hwvelmeqpreset." },
        { "Empty.hwvelmeqpreset", "", " is empty, so it was not loaded." },
        { "Huge.hwvelmeqpreset", subOnly + tooLarge, " is too large to be a preset, so it was not loaded." },
        { "Cut.hwvelmeqpreset", subOnly.substring (0, subOnly.length() - 6), " is damaged or incomplete, so it was not loaded." },
        { "Unclosed.hwvelmeqpreset", header + "<HwVelmEq " + ours + "><PARAM id=\"sub\" value=\"1\"/>", " is damaged or incomplete, so it was not loaded." },
        { "Comment.hwvelmeqpreset", subOnly + "<!-- later -->\n", " is damaged or incomplete, so it was not loaded." },
        { "Trailing.hwvelmeqpreset", subOnly + "x", " is damaged or incomplete, so it was not loaded." },
        { "Junk.hwvelmeqpreset", "\x01\x02 not xml at all", " is damaged or incomplete, so it was not loaded." },
        { "Instruction.hwvelmeqpreset", document (ours, R"(<PARAM id="sub" value="1"><?pi x?>text</PARAM>)"),
          " is damaged or incomplete, so it was not loaded." },
        { "Hidden.hwvelmeqpreset", document (ours, R"(<PARAM id="sub"-1"/><?pi x?>text<PARAM id="sub" value="1"/>)"),
          " is damaged or incomplete, so it was not loaded." },
        { "Markup entity.hwvelmeqpreset", document (ours, R"(<PARAM id="sub" value="1"/>&<a><a><a>;)"),
          " is damaged or incomplete, so it was not loaded." },
        { "Entities.hwvelmeqpreset", header + R"(<!DOCTYPE HwVelmEq [ <!ENTITY e "<a>&e;&e;</a>"> ]>)" "\n" + "<HwVelmEq " + ours + R"(>&e;<PARAM id="sub" value="1"/></HwVelmEq>)",
          " is damaged or incomplete, so it was not loaded." },
        { "Foreign.hwvelmeqpreset", document (R"(product="HwOther" productName="XY-1" presetFormat="1")", R"(<PARAM id="sub" value="1"/>)"),
          " is a preset for XY-1, so it was not loaded." },
        { "ForeignId.hwvelmeqpreset", document (R"(product="HwOther" presetFormat="1")", R"(<PARAM id="sub" value="1"/>)"),
          " is a preset for HwOther, so it was not loaded." },
        { "ForeignNoName.hwvelmeqpreset", document (R"(product="HwOther" productName="" presetFormat="1")", R"(<PARAM id="sub" value="1"/>)"),
          " is not a BK-T2 preset, so it was not loaded." },
        { "NoProduct.hwvelmeqpreset", document (R"(presetFormat="1")", R"(<PARAM id="sub" value="1"/>)"),
          " is not a BK-T2 preset, so it was not loaded." },
        { "OtherRoot.hwvelmeqpreset", header + "<Other " + ours + R"(><PARAM id="sub" value="1"/></Other>)",
          " is not a BK-T2 preset, so it was not loaded." },
        { "LowerRoot.hwvelmeqpreset", header + "<hwvelmeq " + ours + R"(><PARAM id="sub" value="1"/></hwvelmeq>)",
          " is not a BK-T2 preset, so it was not loaded." },
        { "NoFormat.hwvelmeqpreset", document (R"(product="HwVelmEq")", R"(<PARAM id="sub" value="1"/>)"),
          " was saved by a newer version of BK-T2, so it was not loaded." },
        { "Format0.hwvelmeqpreset", document (R"(product="HwVelmEq" presetFormat="0")", R"(<PARAM id="sub" value="1"/>)"),
          " was saved by a newer version of BK-T2, so it was not loaded." },
        { "Format2.hwvelmeqpreset", document (R"(product="HwVelmEq" presetFormat="2")", R"(<PARAM id="sub" value="1"/>)"),
          " was saved by a newer version of BK-T2, so it was not loaded." },
        { "FormatNeg.hwvelmeqpreset", document (R"(product="HwVelmEq" presetFormat="-1")", R"(<PARAM id="sub" value="1"/>)"),
          " was saved by a newer version of BK-T2, so it was not loaded." },
        { "Inf.hwvelmeqpreset", notNumber (R"(<PARAM id="nothing" value="1e999"/>)"), " has a setting that is not a number, so it was not loaded." },
        { "Hex.hwvelmeqpreset", notNumber (R"(<PARAM id="sub" value="0x10"/>)"), " has a setting that is not a number, so it was not loaded." },
        { "Blank.hwvelmeqpreset", notNumber (R"(<PARAM id="sub" value=""/>)"), " has a setting that is not a number, so it was not loaded." },
        { "Spaces.hwvelmeqpreset", notNumber (R"(<PARAM id="sub" value="  "/>)"), " has a setting that is not a number, so it was not loaded." },
        { "Missing.hwvelmeqpreset", notNumber (R"(<PARAM id="sub"/>)"), " has a setting that is not a number, so it was not loaded." },
        { "NoId.hwvelmeqpreset", notNumber (R"(<PARAM value="nan"/>)"), " has a setting that is not a number, so it was not loaded." },
        { "Pieces.hwvelmeqpreset", notNumber (R"(<PARAM id="sub" value="1-2"/>)"), " has a setting that is not a number, so it was not loaded." },
        { "Sign.hwvelmeqpreset", notNumber (R"(<PARAM id="sub" value="-"/>)"), " has a setting that is not a number, so it was not loaded." },
        { "Exponent.hwvelmeqpreset", notNumber (R"(<PARAM id="sub" value="1e"/>)"), " has a setting that is not a number, so it was not loaded." },
        { "NoParams.hwvelmeqpreset", document (ours, R"(<OTHER id="sub" value="1"/>)"), " has no BK-T2 settings in it, so it was not loaded." },
        { "NoIds.hwvelmeqpreset", document (ours, R"(<PARAM value="1"/><PARAM id="" value="2"/>)"), " has no BK-T2 settings in it, so it was not loaded." },
        { "Short.hwvelmeqpreset", header + "<HwVelmEq " + ours + "/>\n", " has no BK-T2 settings in it, so it was not loaded." },
    };

    for (const auto& c : cases)
    {
        const auto file = write (c.name, c.text);
        std::unique_ptr<juce::XmlElement> out;
        const auto outcome = check (file, &out);

        EXPECT_FALSE (outcome.ok) << c.name;
        // Each message puts the file name in quotes before the sentence for its case.
        EXPECT_EQ (outcome.message, "\"" + juce::String (c.name) + "\"" + c.tail) << c.name;
        EXPECT_EQ (outcome.file, file) << c.name;
        EXPECT_EQ (out, nullptr) << c.name;
    }

    // A missing file, and a folder with a preset's name.
    const auto missing = folder.getChildFile ("Gone.hwvelmeqpreset");
    EXPECT_EQ (check (missing).message, "\"Gone.hwvelmeqpreset\" could not be found.");
    const auto dir = folder.getChildFile ("Dir.hwvelmeqpreset");
    dir.createDirectory();
    // A missing file and a folder with a preset's name get the same sentence.
    EXPECT_EQ (check (dir).message, "\"Dir.hwvelmeqpreset\" could not be found.");
}

TEST_F (PresetFixture, CheckAcceptsAnyLayoutThatPassesItsTests)
{
    // Padding with newlines brings the file to exactly maxBytes, which shows that the size limit
    // includes its end value.
    const juce::String exactlyOneMiB = subOnly + juce::String::repeatedString ("\n", (int) PresetFile::maxBytes - subOnly.length());
    ASSERT_EQ (exactlyOneMiB.getNumBytesAsUTF8(), (size_t) PresetFile::maxBytes);

    struct Case { const char* name; juce::String text; };
    // The check accepts: an uppercase extension, whitespace after the root, no XML header or
    // productName, escapes and character references, and numbers with spaces around them, a
    // leading '+', a bare leading or trailing dot, or an uppercase 'E'. Unknown ids alone also
    // pass (load then refuses them), and extra attributes and elements are ignored.
    const Case cases[] {
        { "Plain.hwvelmeqpreset", subOnly },
        { "UPPER.HWVELMEQPRESET", subOnly },
        { "Blank lines.hwvelmeqpreset", subOnly + "\n\n  \t\n\n" },
        { "One MiB.hwvelmeqpreset", exactlyOneMiB },
        { "One line.hwvelmeqpreset", R"(<HwVelmEq product="HwVelmEq" presetFormat="1"><PARAM id="sub" value="1"/></HwVelmEq>)" },
        { "Escapes.hwvelmeqpreset", document (ours, R"(<PARAM id="sub" note="&lt;&amp;&#62;&#x3c;'" value="1"/>R&amp;B)") },
        { "Numbers.hwvelmeqpreset", document (ours, R"(<PARAM id="sub" value=" -1.5e0 "/><PARAM id="band40" value="+.5"/>)"
                                                    R"(<PARAM id="x" value="3."/><PARAM id="y" value="1E-3"/>)") },
        { "Unknown ids.hwvelmeqpreset", document (ours, R"(<PARAM id="drive" value="3"/>)") },
        { "Extras.hwvelmeqpreset", document (ours + R"( colour="red")", R"(<NOTE text="hi"/><PARAM id="sub" value="1" unit="dB"/>)") },
    };

    for (const auto& c : cases)
    {
        const auto file = write (c.name, c.text);
        std::unique_ptr<juce::XmlElement> out;
        const auto outcome = check (file, &out);

        EXPECT_TRUE (outcome.ok) << c.name << ": " << outcome.message;
        EXPECT_TRUE (outcome.message.isEmpty()) << c.name;
        EXPECT_EQ (outcome.file, file) << c.name;
        ASSERT_NE (out, nullptr) << c.name;
        EXPECT_EQ (out->getTagName(), "HwVelmEq") << c.name;
        // The same file also passes when no out-parameter is given.
        EXPECT_TRUE (check (file).ok) << c.name;   // without an out-parameter
    }
}

TEST_F (PresetFixture, CheckRefusesNestingTooDeepForTheParserWithoutCrashing)
{
    const auto nested = [] (int depth, const juce::String& open, const juce::String& close)
    {
        // Builds depth opening tags, then depth closing tags, then a valid "sub", so the nesting
        // is the only fault in the file.
        return document (ours, juce::String::repeatedString (open, depth) + juce::String::repeatedString (close, depth)
                                   + R"(<PARAM id="sub" value="1"/>)");
    };

    struct Case { const char* name; juce::String text; bool ok; };
    const Case cases[] {
        { "Deep.hwvelmeqpreset", nested ((int) PresetFile::maxBytes / 8, "<a>", "</a>"), false },
        { "Quoted.hwvelmeqpreset", nested ((int) PresetFile::maxBytes / 16, "<a b='>'>", "</a>"), false },
        { "Fake closing.hwvelmeqpreset", nested ((int) PresetFile::maxBytes / 16, "<a b='/>'>", "</a>"), false },
        { "Some depth.hwvelmeqpreset", nested (200, "<a>", "</a>"), true },
        { "Flat.hwvelmeqpreset", nested (20000, "<a/><!-- <b> <?i?> --><![CDATA[<c><?i?>]]>", ""), true },
    };

    for (const auto& c : cases)
    {
        const auto file = write (c.name, c.text);
        // Confirms the file is within the size limit, so a refusal here comes from the nesting and
        // not from the file's size.
        ASSERT_LE (file.getSize(), PresetFile::maxBytes) << c.name;

        const auto outcome = check (file);
        EXPECT_EQ (outcome.ok, c.ok) << c.name;

        if (! c.ok)
        {
            EXPECT_EQ (outcome.message, "\"" + juce::String (c.name) + "\" is damaged or incomplete, so it was not loaded.");
        }
    }
}
