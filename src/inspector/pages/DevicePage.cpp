/*
 * Builds the property page of a placed device from its catalog profile and metadata, then checks
 * and stores the edits made on it. BuildDeviceProperties packs device, profile, owning controller
 * and read-only state into one TDeviceContext, BuildByClass picks the builders, and CommonItems
 * runs last on whatever categories they left. Settings carry a key and a tag that the save path
 * relies on: the tag chooses the text conversion and the check, the key says where the value goes.
 * Categories follow the order in which they are added, and an edit reaches the metadata only after
 * its checks pass.
 */
#include "inspector/pages/DevicePage.h"

#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/Metadata.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "inspector/grid/PropertyEdit.h"
#include "inspector/grid/Validators.h"
#include "inspector/grid/ValueLists.h"
#include "inspector/pages/DeviceSettings.h"
#include "inspector/pages/PanelPage.h"
#include "model/iec/IECDataTypes.h"
#include "model/services/CurrentController.h"
#include "model/services/InspectorHooks.h"
#include "model/task/Tasks.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

#include <algorithm>
#include <functional>

namespace {

// Flags in profiles, families and metadata are compared as text, so this has to match the stored
// spelling exactly, case included.
const QString True = QStringLiteral("true");

// What every builder of one device page reads.
struct TDeviceContext {
    TDevice &Device;
    const TDeviceProfile &Profile;
    // Is nullptr when no controller of the open project owns the device; the builders then offer
    // no task enables.
    TController *Controller;
    // True only when an owning controller was found and it is programming online.
    bool ReadOnly;

    // Reads from the collection that holds the device, so devices of one collection get the same
    // answer.
    QString Family(const char *key, const char *byDefault) const
    {
        return Device.Collection()->FamilyProperty(QLatin1String(key), QLatin1String(byDefault));
    }
    // Anything but the exact text "true" counts as not recognized automatically.
    bool AutoRecognize() const { return Family("auto_recognize", "false") == True; }
    QString BuildConfig() const { return Family("build_config", "1"); }
    QString ProfileValue(const char *key, const char *byDefault) const
    {
        return Profile.GetProperty(QLatin1String(key), QLatin1String(byDefault));
    }
    // This flag is stored as "1", unlike the flags compared with True, so the two tests can't be
    // swapped.
    bool Hotswap() const { return ProfileValue("hotswap", "") == QLatin1String("1"); }
};

// A category added when its first item comes.
class TLazyCategory {
public:
    TLazyCategory(TPropertyPage &page, QString caption) : FPage(page), FCaption(std::move(caption)) {}
    // The first dereference fixes the category's place on the page, after the categories added
    // until then; later ones return the same category through the kept pointer.
    TPropertyCategory &operator*()
    {
        if (!FCategory)
            FCategory = &FPage.Add(FCaption);
        return *FCategory;
    }

private:
    TPropertyPage &FPage;
    QString FCaption;
    TPropertyCategory *FCategory = nullptr;
};

// Reads the stored value, or the default when the device has none, and turns it into shown text by
// tag. The same tag stays on the item so that SaveMetadataProperties can turn the text back: a
// stored "zero" under the tag hotswapValue shows as the translated "Zero" and is saved as "zero"
// again.
TPropertyItem &Setting(TPropertyCategory &category, const TDeviceContext &c, TPropertyItemKind kind,
                       const QString &caption, const QString &key, const QString &tag, const QString &byDefault)
{
    const QString value = MetadataValueToText(tag, c.Device.GetProperty(key, byDefault));
    return category.Add(kind, caption, value, key).SetTag(tag).SetReadOnly(c.ReadOnly);
}

TPropertyItem &Boolean(TPropertyCategory &category, const TDeviceContext &c, const QString &caption, const QString &key,
                       const char *byDefault)
{
    return Setting(category, c, TPropertyItemKind::List, caption, key, QStringLiteral("boolean"),
                   QLatin1String(byDefault))
        .SetLines(FillBoolean());
}

// Has no key, so it shows something without naming a setting. Jumpers fills in a value; the point
// headers leave it empty.
TPropertyItem &Header(TPropertyCategory &category, const QString &caption)
{
    return category.Add(TPropertyItemKind::Text, caption, QString()).SetReadOnly();
}

// The controller's preemptive tasks, in task order (only those triggered
// by time when asked).
std::vector<const TTask *> PreemptiveTasks(const TDeviceContext &c, bool timeOnly)
{
    std::vector<const TTask *> tasks;
    // Without a controller there are no tasks to list, and callers simply add no task enables.
    if (!c.Controller)
        return tasks;
    const TTasks &all = *c.Controller->Tasks();
    for (int i = 0; i < all.Count(); ++i) {
        const TTask *task = all.GetItem(i);
        if (task->TaskType == ttPreemptive && (!timeOnly || task->TriggerType == TriggerTime))
            tasks.push_back(task);
    }
    return tasks;
}

// "Enable Scan" under `prefix` + "enableScan", then one enable per
// preemptive task under `prefix` + "enable" + the task's name.
void ScanEnables(TPropertyCategory &category, const TDeviceContext &c, const QString &prefix, bool timeOnly = false)
{
    // Scanning is on by default while the task enables are off. With the prefix "in0." and a task
    // named Fast the keys are "in0.enableScan" and "in0.enableFast", so a task's setting is tied
    // to its name.
    Boolean(category, c, _("Enable Scan"), prefix + QStringLiteral("enableScan"), "true");
    for (const TTask *task : PreemptiveTasks(c, timeOnly))
        Boolean(category, c, _("Enable") + QLatin1Char(' ') + task->Name(),
                prefix + QStringLiteral("enable") + task->Name(), "false");
}

// Gives the key prefix of one point: group "in" and number 3 make "in3.", to which callers append
// "range" or "enableScan".
QString PointPrefix(const char *group, int n)
{
    return QStringLiteral("%1%2.").arg(QLatin1String(group)).arg(n);
}

// Counts from zero: jumper 0 shows as A and jumper 2 as C.
QString JumperLetter(uint8_t jumper)
{
    return QString(QChar(u'A' + jumper));
}

// Only Analog and Temperature change what the shared header items show; the other two kinds take
// the common path.
enum class TPageKind { Digital, Analog, Temperature, Communication };

// The positions come from the device's own fields and not from its metadata, so they are shown
// read-only. The group jumper needs both the caller's consent and a profile that declares one;
// communication boards pass false.
void Jumpers(TPropertyCategory &general, const TDeviceContext &c, bool withGroup)
{
    if (withGroup && c.ProfileValue("hasGroupJumper", "0") == QLatin1String("1"))
        Header(general, _("Group Jumper")).SetValue(JumperLetter(c.Device.GroupJumper));
    Header(general, _("Selec. Jumper")).SetValue(JumperLetter(c.Device.SelJumper));
}

// The type letters are stored as shown, since their tag has no conversion. J applies until the
// user picks another one.
void FlexThermocouple(TPropertyCategory &general, const TDeviceContext &c)
{
    Setting(general, c, TPropertyItemKind::List, _("Thermocouple Type"), QStringLiteral("thermocoupleType"),
            QStringLiteral("thermocoupleType"), QStringLiteral("J"))
        .SetLines({QStringLiteral("T"), QStringLiteral("J"), QStringLiteral("E"), QStringLiteral("K"),
                   QStringLiteral("S"), QStringLiteral("R"), QStringLiteral("B"), QStringLiteral("N")});
    Boolean(general, c, _("Cold Junction Comp."), QStringLiteral("coldJunction"), "true");
}

// The two variables depend on different conditions: the status needs automatic recognition, the
// absence needs a hot-swap board, and a device may show both or neither. On save their tags lead
// to different checks in CheckVariable, a UINT variable for the status and a boolean flag for the
// absence.
void BoardStatusAndAbsence(TPropertyCategory &general, const TDeviceContext &c, TPageKind kind)
{
    if (c.AutoRecognize()) {
        Setting(general, c, TPropertyItemKind::Text, _("Board Status"), QStringLiteral("boardStatus"),
                QStringLiteral("boardStatus"), QString());
        if (kind == TPageKind::Temperature && c.ProfileValue("sensor_type", "") == QLatin1String("flex_thermocouple"))
            FlexThermocouple(general, c);
    }
    if (c.Hotswap())
        Setting(general, c, TPropertyItemKind::Text, _("Board Absence"), QStringLiteral("boardAbsence"),
                QStringLiteral("boardAbsence"), QString());
}

// Jumpers appear only without automatic recognition. With it, an analog board gets one set of scan
// enables for the whole board instead, under keys without a prefix such as "enableScan".
void HeaderItems(TLazyCategory &general, const TDeviceContext &c, TPageKind kind)
{
    if (!c.AutoRecognize())
        Jumpers(*general, c, true);
    else if (kind == TPageKind::Analog)
        ScanEnables(*general, c, QString());
    // Dereferencing here adds the category at the latest, even if no item follows, so a page that
    // passes through this function has a General category from here on.
    BoardStatusAndAbsence(*general, c, kind);
}

// The device's I/O groups with their position, filtered.
void ForEachGroup(const TDeviceContext &c, const std::function<bool(const TIO &)> &take,
                  const std::function<void(const TIO &, int index)> &run)
{
    // The index handed on is the position in the profile's full list, not a count of the groups
    // taken. GroupDataType depends on that to find the variables of the same group.
    for (size_t i = 0; i < c.Profile.IOs.size(); ++i)
        if (take(*c.Profile.IOs[i]))
            run(*c.Profile.IOs[i], int(i));
}

bool IsOneOf(uint8_t ioClass, std::initializer_list<int> classes)
{
    for (const int k : classes)
        if (ioClass == k)
            return true;
    return false;
}

// The data type of the group's variables: the first type of its set.
QString GroupDataType(const TDeviceContext &c, const TIO &io, int index)
{
    // The device's own variables win over the profile, since they hold the type in use. A group
    // without variables falls back to the profile's first type, and an empty set of types gives an
    // empty name.
    if (index < int(c.Device.Variables.size()) && c.Device.Variables[size_t(index)])
        return c.Device.Variables[size_t(index)]->DataTypes().value(0);
    return io.DataTypes.value(0);
}

// A profile without its own scale gets 4000.
QString DefaultMaxScale(const TDeviceContext &c, const char *key)
{
    return c.ProfileValue(key, "4000");
}

// The data type travels in the item's name, where CheckRange reads it back on save to find the
// upper limit. With an empty name the limit is 32767.
void Maximum(TPropertyCategory &category, const TDeviceContext &c, const QString &prefix, const QString &byDefault,
             const QString &typeName)
{
    Setting(category, c, TPropertyItemKind::Text, _("Maximum"), prefix + QStringLiteral("range"),
            QStringLiteral("analogRange"), byDefault)
        .SetName(typeName)
        .SetLevel(1);
}

// The two lines must be the same translated texts that MetadataTextToValue compares with, or the
// choice would not be stored as picked.
void HotswapValue(TPropertyCategory &category, const TDeviceContext &c, const QString &key)
{
    Setting(category, c, TPropertyItemKind::List, _("Value in hotswap"), key, QStringLiteral("hotswapValue"),
            QStringLiteral("keep"))
        .SetLines({_("Keep"), _("Zero")})
        .SetLevel(1);
}

// Scan enables of one point, shown below its header.
void PointEnables(TPropertyCategory &category, const TDeviceContext &c, const QString &prefix, bool withTasks)
{
    // The number of enables depends on the controller's tasks, so the items to indent are found by
    // the count before and after. With 2 items present and two tasks, items 2, 3 and 4 move to
    // level 1.
    const int first = category.Count();
    if (withTasks)
        ScanEnables(category, c, prefix);
    else
        Boolean(category, c, _("Enable Scan"), prefix + QStringLiteral("enableScan"), "true");
    for (int i = first; i < category.Count(); ++i)
        category.Item(i).SetLevel(1);
}

void SimulationStyle(TPropertyCategory &category, const TDeviceContext &c, const TIO &io, const char *key)
{
    // A suffix text without a comma offers no choice and splits to an empty list, so the item is
    // left out. Otherwise the first suffix is the default.
    const QStringList suffixes = SplitSuffixes(io.GetProperty(QStringLiteral("suffixes"), QString()));
    if (suffixes.isEmpty())
        return;
    Setting(category, c, TPropertyItemKind::List, _("Simulation Style"), QLatin1String(key),
            QStringLiteral("simulSuffix"), suffixes.first())
        .SetLines(suffixes);
}

// --- Digital page ---------------------------------------------------------

void Watchdog(TPropertyPage &page, const TDeviceContext &c)
{
    // Only a CPU or a combo device gets these items. The hardware warning is narrower still: it
    // needs a CPU with automatic recognition and opens a category of its own.
    const int deviceClass = c.Profile.DeviceClass;
    if (deviceClass != DC_CPU && deviceClass != DC_COMBO)
        return;
    TPropertyCategory &watchdog = page.Add(_("Watchdog Timer"));
    Boolean(watchdog, c, _("Enabled"), QStringLiteral("wdtEnable"), "true");
    // The default of 500 lies inside the 50 to 1000 ms that SaveMetadataProperties accepts.
    Setting(watchdog, c, TPropertyItemKind::Text, _("Interval(ms)"), QStringLiteral("wdtTime"),
            QStringLiteral("wdtTime"), QStringLiteral("500"));
    if (deviceClass == DC_CPU && c.AutoRecognize())
        Boolean(page.Add(_("Special")), c, _("Warn hardware differences"), QStringLiteral("wdifhard"), "true");
}

void Multiplex(TPropertyPage &page, const TDeviceContext &c)
{
    // The items join the last category built so far, for instance the watchdog's on a CPU. A
    // General category is added only if the page is still empty.
    TPropertyCategory &last = page.Count() > 0 ? page.Category(page.Count() - 1) : page.Add(_("General"));
    // These texts are stored as they are, because the tags of the two quantities have no
    // conversion. Zero can be chosen only when the owning controller's build configuration is 2.
    QStringList quantities{QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("24"), QStringLiteral("32")};
    if (c.Controller && c.Controller->BuildConfig == 2)
        quantities.prepend(QStringLiteral("0"));
    for (const auto &[caption, key] :
         {std::pair{N_("Enabled Buttons"), "multiplexButtonsQty"}, std::pair{N_("Enabled Leds"), "multiplexLedsQty"}})
        Setting(last, c, TPropertyItemKind::List, _(caption), QLatin1String(key), QLatin1String(key),
                QStringLiteral("32"))
            .SetLines(quantities);
    Boolean(last, c, _("Enable Scan"), QStringLiteral("in0.enableScan"), "true");
}

void Channel(TPropertyCategory &category, const TDeviceContext &c, const QString &caption, const QString &key,
             const char *tag, const QStringList &lines)
{
    TPropertyItem &item =
        Setting(category, c, TPropertyItemKind::List, caption, key, QLatin1String(tag), QStringLiteral("normal"))
            .SetLines(lines);
    // A list with one choice has nothing to pick. Input 9, for example, offers only Normal, so it
    // becomes read-only even when the page can be edited.
    if (lines.size() == 1)
        item.SetReadOnly();
}

bool DigitalSchema(const TDeviceContext &c)
{
    return c.ProfileValue("digital_schema", "") == QLatin1String("1");
}

bool Counter(const TDeviceContext &c)
{
    return c.ProfileValue("enable_counter", "true") == True;
}

void DigitalInputs(TPropertyPage &page, const TDeviceContext &c, const TIO &io)
{
    TPropertyCategory &inputs = page.Add(_("Digital Inputs"));
    // This is one setting for the whole group, while the analog and temperature inputs have a
    // hot-swap value for each point.
    if (c.Hotswap())
        Boolean(inputs, c, _("Keep status in hotswap"), QStringLiteral("keepHotSwap"), "false");
    // Digital points share one set of enables under number 0; their own numbers start at 1 and
    // appear only in the channel keys.
    ScanEnables(inputs, c, QStringLiteral("in0."));
    if (!DigitalSchema(c))
        return;
    const bool interruption = c.ProfileValue("enable_interruption", "true") == True;
    // The keys run "i1.config", "i2.config" and so on. ConfigInput takes the number back out of
    // them on save, so both places must keep the same form.
    for (int n = 1; n <= io.Quantity; ++n)
        Channel(inputs, c, QStringLiteral("I%1").arg(n), QStringLiteral("i%1.config").arg(n), "inputChannelConfig",
                InputChannelTexts(n, Counter(c), interruption));
}

void DigitalOutputs(TPropertyPage &page, const TDeviceContext &c, const TIO &io)
{
    TPropertyCategory &outputs = page.Add(_("Digital Outputs"));
    // The first variable is offered unless the group says "false" explicitly; a group without the
    // property gets it. The tag "uint" makes CheckVariable ask for a UINT variable on save.
    if (io.GetProperty(QStringLiteral("create_variables"), True) != QLatin1String("false"))
        Setting(outputs, c, TPropertyItemKind::Text, _("First Variable"), QStringLiteral("outputVariable"),
                QStringLiteral("uint"), QString());
    ScanEnables(outputs, c, QStringLiteral("out0."));
    if (!DigitalSchema(c))
        return;
    for (int n = 1; n <= io.Quantity; ++n)
        Channel(outputs, c, QStringLiteral("Q%1").arg(n), QStringLiteral("q%1.config").arg(n), "outputChannelConfig",
                OutputChannelTexts(n, Counter(c)));
}

void BuildDigital(TPropertyPage &page, const TDeviceContext &c)
{
    TLazyCategory general(page, _("General"));
    HeaderItems(general, c, TPageKind::Digital);
    Watchdog(page, c);
    // A multiplexed device shows the button and LED quantities in place of its input and output
    // groups. The return ends only the digital part, so a combo device still goes on to its analog
    // and panel items.
    if (c.ProfileValue("multiplex", "false") == True) {
        Multiplex(page, c);
        return;
    }
    // Groups of these classes are not digital points and are skipped for both directions.
    const auto digital = [](const TIO &io) { return !IsOneOf(io.IOClass, {2, 3, 6}); };
    // Two passes put the input categories before the output categories, whatever order the profile
    // lists them in.
    ForEachGroup(
        c, [&](const TIO &io) { return io.Direction == iodInput && digital(io); },
        [&](const TIO &io, int) { DigitalInputs(page, c, io); });
    ForEachGroup(
        c, [&](const TIO &io) { return io.Direction == iodOutput && digital(io); },
        [&](const TIO &io, int) { DigitalOutputs(page, c, io); });
}

// --- Analog page ----------------------------------------------------------

void AnalogInputs(TPropertyPage &page, const TDeviceContext &c, const TIO &io, int index)
{
    TPropertyCategory &inputs = page.Add(_("Analog Inputs"));
    SimulationStyle(inputs, c, io, "simulSuffixIn");
    for (int n = 1; n <= io.Quantity; ++n) {
        const QString prefix = PointPrefix("in", n);
        Header(inputs, _("Input") + QLatin1Char(' ') + QString::number(n));
        Maximum(inputs, c, prefix, DefaultMaxScale(c, "in_default_max_scale"), GroupDataType(c, io, index));
        // Hot-swap values and point enables are independent of each other. The enables are left
        // out under automatic recognition, where the board's shared set from the header applies.
        if (c.Hotswap())
            HotswapValue(inputs, c, prefix + QStringLiteral("hotswapValue"));
        if (!c.AutoRecognize())
            PointEnables(inputs, c, prefix, true);
    }
}

// Caption and default scale are parameters because the temperature page uses this too, with
// "Outputs" and a fixed 4000. The type name passed to Maximum is empty, so output ranges are
// limited to 32767.
void AnalogOutputs(TPropertyPage &page, const TDeviceContext &c, const TIO &io, const QString &caption,
                   const QString &byDefault)
{
    TPropertyCategory &outputs = page.Add(caption);
    SimulationStyle(outputs, c, io, "simulSuffixOut");
    for (int n = 1; n <= io.Quantity; ++n) {
        const QString prefix = PointPrefix("out", n);
        Header(outputs, _("Output") + QLatin1Char(' ') + QString::number(n));
        Maximum(outputs, c, prefix, byDefault, QString());
        if (!c.AutoRecognize())
            PointEnables(outputs, c, prefix, true);
    }
}

void BuildAnalog(TPropertyPage &page, const TDeviceContext &c)
{
    // A combo device already has its General category from BuildDigital, so its shared enables go
    // into a category of their own. One without analog points gets no analog part at all.
    if (c.Profile.DeviceClass != DC_COMBO) {
        TLazyCategory general(page, _("General"));
        HeaderItems(general, c, TPageKind::Analog);
    } else if (c.Profile.HasAnalogIO()) {
        ScanEnables(page.Add(_("Analog Channels")), c, QString());
    } else {
        return;
    }
    // The two filters differ on purpose of class 3: it is left out among the inputs but let
    // through among the outputs.
    ForEachGroup(
        c,
        [](const TIO &io) {
            return io.Direction == iodInput && !IsOneOf(io.IOClass, {1, 3, 5, 6});
        },
        [&](const TIO &io, int index) { AnalogInputs(page, c, io, index); });
    ForEachGroup(
        c,
        [](const TIO &io) {
            return io.Direction == iodOutput && !IsOneOf(io.IOClass, {1, 5, 6});
        },
        [&](const TIO &io, int) {
            AnalogOutputs(page, c, io, _("Analog Outputs"), DefaultMaxScale(c, "out_default_max_scale"));
        });
}

// --- Temperature page -----------------------------------------------------

void TemperatureInputs(TPropertyPage &page, const TDeviceContext &c, const TIO &io)
{
    TPropertyCategory &inputs = page.Add(_("Temperature Inputs"));
    for (int n = 1; n <= io.Quantity; ++n) {
        const QString prefix = PointPrefix("in", n);
        Header(inputs, _("Input") + QLatin1Char(' ') + QString::number(n));
        if (c.Hotswap())
            HotswapValue(inputs, c, prefix + QStringLiteral("hotswapValue"));
        // Temperature points get the scan enable alone, without the enables per task that analog
        // points have.
        if (!c.AutoRecognize())
            PointEnables(inputs, c, prefix, false);
    }
}

// Analog inputs of a temperature board: their hot-swap values are keyed
// apart from the temperature inputs' of the same numbers.
void TemperatureAnalogInputs(TPropertyPage &page, const TDeviceContext &c, const TIO &io, int index)
{
    TPropertyCategory &inputs = page.Add(_("Inputs"));
    for (int n = 1; n <= io.Quantity; ++n) {
        const QString prefix = PointPrefix("in", n);
        Header(inputs, _("Input") + QLatin1Char(' ') + QString::number(n));
        Maximum(inputs, c, prefix, DefaultMaxScale(c, "in_default_max_scale"), GroupDataType(c, io, index));
        // For point 2 this key is "inanalog2.hotswapValue", while the temperature input of that
        // number uses "in2.hotswapValue". The range and the enables keep the plain "in2." prefix.
        if (c.Hotswap())
            HotswapValue(inputs, c, PointPrefix("inanalog", n) + QStringLiteral("hotswapValue"));
        if (c.BuildConfig() != QLatin1String("1"))
            PointEnables(inputs, c, prefix, true);
    }
}

void BuildTemperature(TPropertyPage &page, const TDeviceContext &c)
{
    // BuildByClass calls this for combo devices as well, and they get no items from here.
    if (c.Profile.DeviceClass == DC_COMBO)
        return;
    TLazyCategory general(page, _("General"));
    HeaderItems(general, c, TPageKind::Temperature);
    const bool analogGroup = std::any_of(c.Profile.IOs.begin(), c.Profile.IOs.end(),
                                         [](const auto &io) { return io->IOClass == IO_CLASS_ANALOG; });
    // Build configuration "2" adds one shared set of enables for the board, but only if the
    // profile has an analog group in either direction.
    if (c.BuildConfig() == QLatin1String("2") && analogGroup)
        ScanEnables(*general, c, QString());
    // The passes fix the order shown: temperature inputs, then outputs of whatever class, then
    // analog inputs. Only the last one needs the index, to find the data type of its group.
    ForEachGroup(
        c, [](const TIO &io) { return io.Direction == iodInput && io.IOClass == 3; },
        [&](const TIO &io, int) { TemperatureInputs(page, c, io); });
    ForEachGroup(
        c, [](const TIO &io) { return io.Direction == iodOutput; },
        [&](const TIO &io, int) { AnalogOutputs(page, c, io, _("Outputs"), QStringLiteral("4000")); });
    ForEachGroup(
        c, [](const TIO &io) { return io.Direction == iodInput && io.IOClass == IO_CLASS_ANALOG; },
        [&](const TIO &io, int index) { TemperatureAnalogInputs(page, c, io, index); });
}

// --- Speed counter and communication pages --------------------------------

void BuildSpeedCounter(TPropertyPage &page, const TDeviceContext &c)
{
    // Under automatic recognition no General category is added, so CommonItems later puts code and
    // description into the first channel's category.
    if (!c.AutoRecognize())
        Jumpers(page.Add(_("General")), c, true);
    // This flag is compared without regard to case, unlike the others on these pages.
    const bool analog = c.ProfileValue("has_analog_output", "false").compare(True, Qt::CaseInsensitive) == 0;
    // The suffix comes last in the key, after the task's name: channel 1 gives
    // "in1.enableScan.count", and a task named Fast on channel 2 gives "in2.enableFast.analog".
    // ScanEnables builds keys without a suffix, so the enables are made here one by one.
    const QString count = QStringLiteral(".count"), analogSuffix = QStringLiteral(".analog");
    for (int n = 1; n <= 2; ++n) {
        TPropertyCategory &channel = page.Add(Format(_("Channel %d"), {n}));
        const QString prefix = PointPrefix("in", n);
        Boolean(channel, c, _("Enable Scan (count)"), prefix + QStringLiteral("enableScan") + count, "true");
        if (analog)
            Boolean(channel, c, _("Enable Scan (analog)"), prefix + QStringLiteral("enableScan") + analogSuffix,
                    "true");
        for (const TTask *task : PreemptiveTasks(c, false)) {
            const QString caption = _("Enable") + QLatin1Char(' ') + task->Name() + QLatin1Char(' ');
            const QString key = prefix + QStringLiteral("enable") + task->Name();
            Boolean(channel, c, caption + _("(count)"), key + count, "false");
            if (analog)
                Boolean(channel, c, caption + _("(analog)"), key + analogSuffix, "false");
        }
    }
}

void BuildCommunication(TPropertyPage &page, const TDeviceContext &c)
{
    TPropertyCategory &general = page.Add(_("General"));
    // Jumpers need the exact text "false" here, while the board status needs exactly "true"; a
    // family value that is neither shows neither.
    if (c.Family("auto_recognize", "false") == QLatin1String("false"))
        Jumpers(general, c, false);
    BoardStatusAndAbsence(general, c, TPageKind::Communication);
    // Only preemptive tasks triggered by time are offered on a communication board.
    ScanEnables(general, c, QString(), true);
    // The two block addresses belong to generic boards only. Such a board has them unless its
    // profile sets generic_config to something other than "true".
    if (c.ProfileValue("generic", "false") != True || c.ProfileValue("generic_config", "true") != True)
        return;
    // The exchanged block may move while the controller is programmed online.
    general
        .Add(TPropertyItemKind::Text, _("First Variable"), c.Device.GetProperty(QStringLiteral("firstVar"), {}),
             QStringLiteral("firstVar"))
        .SetTag(QStringLiteral("anyVariable"));
    general
        .Add(TPropertyItemKind::Text, _("First Boolean"), c.Device.GetProperty(QStringLiteral("firstFlag"), {}),
             QStringLiteral("firstFlag"))
        .SetTag(QStringLiteral("flag"));
}

// Has to run after the class builders, because it appends to their first category. A class that
// built nothing gets a General category here, so code and description are shown in any case.
void CommonItems(TPropertyPage &page, const TDeviceProfile &profile)
{
    TPropertyCategory &first = page.Count() > 0 ? page.Category(0) : page.Add(_("General"));
    first.Add(TPropertyItemKind::Text, _("Code"), profile.Model).SetReadOnly();
    first.Add(TPropertyItemKind::Text, _("Description"), profile.Name).SetReadOnly();
}

void BuildByClass(TPropertyPage &page, const TDeviceContext &c)
{
    switch (c.Profile.DeviceClass) {
    case DC_CPU:
    case 3:
        BuildDigital(page, c);
        break;
    case 4:
        BuildAnalog(page, c);
        break;
    case 5:
        BuildTemperature(page, c);
        break;
    case DC_COMM:
        BuildCommunication(page, c);
        break;
    case 10:
        BuildSpeedCounter(page, c);
        break;
    case DC_HMI:
        BuildHMIProperties(c.Device, page, c.ReadOnly);
        break;
    case DC_COMBO:
        // The digital part comes first so that its General category opens the page; BuildAnalog
        // counts on it and adds none for a combo device.
        BuildDigital(page, c);
        BuildAnalog(page, c);
        BuildTemperature(page, c);
        BuildHMIProperties(c.Device, page, c.ReadOnly);
        break;
    case 12:
        // This class is divided by subclass, and a subclass not named here shows only its code and
        // description.
        if (c.Profile.DeviceSubClass == 18)
            BuildDigital(page, c);
        else if (c.Profile.DeviceSubClass == 19 || c.Profile.DeviceSubClass == 20)
            BuildAnalog(page, c);
        break;
    default:
        break;
    }
}

// --- Save -----------------------------------------------------------------

// The largest value an analog range of that data type takes.
qint64 RangeLimit(const QString &typeName)
{
    // An empty or unknown type name is treated like INT. A known type that is missing from the
    // table gets the limit 0, which leaves 0 as the only value accepted.
    if (typeName.isEmpty() || !IECDataTypes().Find(typeName))
        return 32767;
    // The limits are 64-bit because 4294967295 doesn't fit a signed 32-bit integer.
    static const std::pair<const char *, qint64> limits[] = {
        {"INT", 32767},         {"UINT", 65535},         {"WORD", 65535},
        {"DINT", 2147483647LL}, {"UDINT", 4294967295LL}, {"DWORD", 4294967295LL},
    };
    for (const auto &[name, limit] : limits)
        if (typeName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return limit;
    return 0;
}

bool CheckRange(TPropertyEdit &edit, const QString &value)
{
    const qint64 limit = RangeLimit(edit.Item().Name());
    bool ok = false;
    double number = value.trimmed().toDouble(&ok);
    // Text that is no number becomes -1 and so gets the same refusal as a negative value. With a
    // UINT range 65535 passes and 65536 is refused; fractions within the limits pass too.
    if (!ok)
        number = -1;
    if (number >= 0 && number <= double(limit))
        return true;
    edit.Refuse(_("Valid values between 0 and %d").replace(QLatin1String("%d"), QString::number(limit)));
    return false;
}

// The variable checks; a passing direct address is stored upper-cased.
bool CheckVariable(TDevice &device, TPropertyEdit &edit, QString &value)
{
    const QString &tag = edit.Item().Tag();
    // The controller that owns the device is preferred; the current one stands in when the device
    // belongs to none in the open project.
    TController *controller = ControllerOfDevices(device.Collection());
    if (!controller)
        controller = CurrentController();
    // Without a controller or its global data block there is nothing to check against, and the
    // value goes on unchecked.
    if (controller && controller->GlobalDB()) {
        TGlobalDataBlock &globals = *controller->GlobalDB();
        bool passed = true;
        if (tag == QLatin1String("boardAbsence") || tag == QLatin1String("flag"))
            passed = ValidateBooleanUserFlag(globals, value);
        else if (tag == QLatin1String("boardStatus") || tag == QLatin1String("uint"))
            passed = ValidateVariableOfType(globals, value, QStringLiteral("UINT"));
        else if (tag == QLatin1String("anyVariable"))
            passed = ValidateVariableOfType(globals, value, QString());
        if (!passed) {
            edit.RefuseSilently();
            return false;
        }
    }
    if (value.startsWith(QLatin1Char('%'))) {
        // The edit gets the new text too, so that it shows what is stored: "%mw10" becomes "%MW10"
        // in both.
        value = value.toUpper();
        edit.SetText(value);
    }
    return true;
}

// Must name the same tags that CheckVariable tells apart, since a tag missing here never reaches
// its check.
bool IsVariableTag(const QString &tag)
{
    for (const char *t : {"boardAbsence", "flag", "boardStatus", "uint", "anyVariable"})
        if (tag == QLatin1String(t))
            return true;
    return false;
}

// The input number of an "i<n>.config" key, 0 for any other key.
int ConfigInput(const QString &key)
{
    if (!key.startsWith(QLatin1Char('i'), Qt::CaseInsensitive) ||
        !key.endsWith(QLatin1String(".config"), Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    // The 8 is the leading "i" plus the seven characters of ".config". "i12.config" has 10
    // characters, so two are taken from position 1 and give 12; a part that is no number gives 0.
    const int n = key.mid(1, key.size() - 8).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

TController *ControllerOfDevices(const TDevices *devices)
{
    const TProject *project = CurrentProject();
    if (!project || !devices)
        return nullptr;
    // Compares addresses, so it finds the controller holding this very collection and not one with
    // equal contents.
    for (int i = 0; i < project->Controllers().Count(); ++i)
        if (project->Controllers().GetItem(i)->Devices() == devices)
            return project->Controllers().GetItem(i);
    return nullptr;
}

void BuildDeviceProperties(TDevice &device, TPropertyPage &page)
{
    // The builders read the profile throughout, so a device without one keeps an empty page.
    if (!device.Profile)
        return;
    TController *controller = ControllerOfDevices(device.Collection());
    // Read-only looks at the owning controller alone; unlike CheckVariable, it doesn't turn to the
    // current one.
    const TDeviceContext context{device, *device.Profile, controller, controller && controller->IsProgrammingOnline()};
    BuildByClass(page, context);
    CommonItems(page, *device.Profile);
}

void SaveDeviceProperties(TDevice &device, TPropertyEdit &edit)
{
    switch (device.DeviceClass()) {
    case 0:
        return;
    case DC_HMI:
        SaveHMIProperties(device, edit);
        return;
    case DC_COMBO:
        // A false result means that the item is not one of the panel's, and only then is it stored
        // as a metadata setting.
        if (!SaveHMIProperties(device, edit))
            SaveMetadataProperties(device, edit);
        return;
    default:
        SaveMetadataProperties(device, edit);
    }
}

void ChangeDeviceProperties(const TDevice &device, const TPropertyItem &item, const QString &text)
{
    if (device.DeviceClass() == DC_HMI || device.DeviceClass() == DC_COMBO)
        ChangeHMIContrast(item, text);
}

void SaveMetadataProperties(TDevice &device, TPropertyEdit &edit)
{
    // Every check stands before the first write, so a refused edit leaves the metadata and the
    // modified mark as they were.
    const QString &tag = edit.Item().Tag();
    QString value = MetadataTextToValue(tag, edit.Text());
    if (tag == QLatin1String("analogRange") && !CheckRange(edit, value))
        return;
    if (tag == QLatin1String("wdtTime")) {
        // Text that is no number turns into -1 and fails the lower bound, so it needs no message
        // of its own.
        const int interval = TextToIntDef(value, -1);
        if (interval < 50 || interval > 1000) {
            edit.Refuse(_("Valid values between 50 and 1000 ms"));
            return;
        }
    }
    if (IsVariableTag(tag) && !CheckVariable(device, edit, value))
        return;
    if (tag == QLatin1String("hotswapValue") && value != QLatin1String("keep") && value != QLatin1String("zero"))
        return edit.RefuseSilently();
    const int input = ConfigInput(edit.Item().Key());
    // Coupling needs a channel mode on a board with the digital schema, and one of the inputs 1 to
    // 6 that form the two counters. For any other key ConfigInput returns 0, which keeps it out.
    const bool coupled = tag == QLatin1String("inputChannelConfig") && device.Profile &&
                         device.Profile->GetProperty(QStringLiteral("digital_schema"), {}) == QLatin1String("1") &&
                         input >= 1 && input <= 6;
    if (coupled)
        CoupleCounterInputs(device.Metadata, input, value);
    device.SetModified(true);
    SetMetadataValue(device.Metadata, edit.Item().Key(), value);
    // Comes after both writes, because the rebuilt page reads the other inputs' new modes from the
    // metadata. Without an inspector there is no page to refresh.
    if (coupled)
        if (IInspector *inspector = Inspector())
            inspector->RefreshProperties();
}
