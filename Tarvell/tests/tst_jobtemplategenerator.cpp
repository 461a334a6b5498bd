/*
 * Checks the job template generator end to end through files. Each test writes the template base
 * and the input templates where the generator reads them, runs GenerateJobTemplate, and compares
 * the output file byte for byte with an indented reference rendering of the expected JSON. A
 * Python script reads the output back as a client would. Key classification, dropped templates,
 * failed or unparsable inputs and an unwritable output are each tested separately. init gives
 * every test a fresh JobsFixture.
 */
#include "AtomicFile.h"
#include "DebugCapture.h"
#include "JobTemplateGenerator.h"
#include "JobsFixture.h"
#include "OutsideJson.h"
#include "QtJsonReference.h"
#include "TarvellTest.h"

#include <QJsonArray>
#include <QProcess>

namespace
{
// The validation expressions as the office's client expects them, written out here on
// their own so that a slip in the generator's copy shows.
const QString IdentifierExpression = QString::fromLatin1(R"re(^[\w\d-\(\)\$@\.!';]{1,24}$)re");
// Whole degrees only: "359" matches through 3[0-5][0-9], while "360" and "12.5" do not.
const QString AzimuthExpression = QString::fromLatin1(R"re(^(3[0-5][0-9]|[1-2]?[0-9]?[0-9])$)re");
// At most one decimal digit, with an optional sign, so "-12.5" matches and "12.55" does not.
const QString TiltRollExpression = QString::fromLatin1(R"re(^[-+]?([0-8]?[0-9]\.[0-9]|[0-8]?[0-9])$)re");
// The decimal point and one to six decimals are required, so a bare "45" fails.
const QString LatitudeExpression = QString::fromLatin1(R"re(^[-+]?[0-8]?[0-9]\.[0-9]{1,6}$)re");
const QString LongitudeExpression = QString::fromLatin1(R"re(^[-+]?(1[0-7][0-9]|[1-9]?[0-9])\.{1}\d{1,6}$)re");

// The base's own "stale" attribute must not reach the output: each template's attributes replace
// the base's rather than merge with them. The name, version and the other workflow fields are
// copied unchanged.
const QByteArray Base = R"({"name": "Default site", "version": 3,
    "workflow": {"id": 7, "template": true, "jobManagerAttributes": {"stale": {}}}})";
// The old regExp and editable of siteId must be overwritten while its label stays. The plain
// string of sector1 must come out as an empty annotated object. The template's "note" must not
// appear in the output, and the Azimuth default of 120 must survive.
const QByteArray Inputs = R"({"inputTemplates": [
    {"note": "first", "jobManagerAttributes": {
        "siteId": {"label": "Site", "regExp": "old", "editable": false},
        "sector1": "Sector text",
        "sector1antenna2": {}}},
    {"jobManagerAttributes": {
        "sector3target4Azimuth": {"default": 120},
        "sector3target4Tilt": {},
        "sector3target4Roll": {},
        "targetLatitude1": {},
        "targetLongitude1": {}}}]})";

// insert replaces any existing regExp or editable. editable is the string "true", not a JSON
// boolean, which the Python check below depends on.
QJsonObject Annotated(QJsonObject attribute, const QString& expression)
{
    attribute.insert(QStringLiteral("regExp"), expression);
    attribute.insert(QStringLiteral("editable"), QStringLiteral("true"));
    return attribute;
}

// Builds the base as the generator should copy it, with the template's attributes in place of
// "stale".
QJsonObject BaseWith(const QJsonObject& attributes)
{
    return QJsonObject{{"name", "Default site"},
                       {"version", 3},
                       {"workflow", QJsonObject{{"id", 7}, {"template", true}, {"jobManagerAttributes", attributes}}}};
}
}

class TestJobTemplateGenerator : public QObject
{
    Q_OBJECT

private:
    // Made in init and reset in cleanup, so each test function gets its own fixture.
    std::unique_ptr<JobsFixture> m_fixture;

    // Because of the short-circuit, the inputs are not written when writing the base fails.
    static bool PutInputs(const QByteArray& base, const QByteArray& inputs)
    {
        return JobsFixture::Put(JobTemplateGenerator::TemplateBasePath(), base)
               && JobsFixture::Put(JobTemplateGenerator::InputTemplatesPath(), inputs);
    }
    static QByteArray Output() { return JobsFixture::Read(JobTemplateGenerator::OutputPath()); }

private slots:
    void init() { m_fixture = std::make_unique<JobsFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void generatesTheGoldenOutput()
    {
        QVERIFY(PutInputs(Base, Inputs));
        JobTemplateGenerator generator;
        // Only this test calls Construct; the later tests run GenerateJobTemplate without it.
        generator.Construct(&m_fixture->application);
        generator.GenerateJobTemplate();

        const QJsonObject first{
            {"siteId", Annotated(QJsonObject{{"label", "Site"}}, IdentifierExpression)},
            {"sector1", Annotated(QJsonObject(), IdentifierExpression)},
            {"sector1antenna2", Annotated(QJsonObject(), IdentifierExpression)}};
        const QJsonObject second{
            {"sector3target4Azimuth", Annotated(QJsonObject{{"default", 120}}, AzimuthExpression)},
            {"sector3target4Tilt", Annotated(QJsonObject(), TiltRollExpression)},
            {"sector3target4Roll", Annotated(QJsonObject(), TiltRollExpression)},
            {"targetLatitude1", Annotated(QJsonObject(), LatitudeExpression)},
            {"targetLongitude1", Annotated(QJsonObject(), LongitudeExpression)}};
        // One cdm entry per input template, in input order, each a full copy of the base.
        const QJsonObject expected{{"cdmVersion", "2.1"}, {"cdm", QJsonArray{BaseWith(first), BaseWith(second)}}};
        const QByteArray golden = QtJsonReference::Indented(expected);
        QVERIFY(!golden.isEmpty());
        QCOMPARE(Output(), golden);

        // The expressions as a client reads them back.
        QProcess python;
        // The script concatenates v['editable'] with strings, so an editable that is not a string
        // makes Python raise and print nothing, which fails the comparison below.
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import json,sys\n"
                                     "d=json.load(open(sys.argv[1]))\n"
                                     "for t in d['cdm']:\n"
                                     "  for k,v in sorted(t['workflow']['jobManagerAttributes'].items()):\n"
                                     "    print(k+'='+v['regExp']+'='+v['editable'])\n"),
                      JobTemplateGenerator::OutputPath()});
        QVERIFY(python.waitForFinished(20000));
        // Keys come out sorted within each template: "sector1" sorts before "sector1antenna2" as
        // its prefix, and both sort before "siteId" because 'c' < 'i'.
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{"sector1=" + IdentifierExpression + "=true",
                              "sector1antenna2=" + IdentifierExpression + "=true",
                              "siteId=" + IdentifierExpression + "=true",
                              "sector3target4Azimuth=" + AzimuthExpression + "=true",
                              "sector3target4Roll=" + TiltRollExpression + "=true",
                              "sector3target4Tilt=" + TiltRollExpression + "=true",
                              "targetLatitude1=" + LatitudeExpression + "=true",
                              "targetLongitude1=" + LongitudeExpression + "=true"}));
    }

    void keyClasses_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("keyClass");
        using K = JobTemplateGenerator::KeyClass;
        QTest::newRow("siteId") << "siteId" << int(K::Identifier);
        QTest::newRow("SiteId") << "SiteId" << int(K::Bad);
        QTest::newRow("sector0") << "sector0" << int(K::Identifier);
        // A sector number takes one digit: "sector0" is valid but "sector10" is not.
        QTest::newRow("sector10") << "sector10" << int(K::Bad);
        QTest::newRow("sector10target1Azimuth") << "sector10target1Azimuth" << int(K::Bad);
        QTest::newRow("sector1target1azimuth") << "sector1target1azimuth" << int(K::Bad);
        // A trailing line feed must not pass, even though the rest of the key is valid.
        QTest::newRow("line feed after the key") << "siteId\n" << int(K::Bad);
        QTest::newRow("prefix") << "xsiteId" << int(K::Bad);
        QTest::newRow("targetLongitude9") << "targetLongitude9" << int(K::Longitude);
        QTest::newRow("targetLatitude") << "targetLatitude" << int(K::Bad);
        QTest::newRow("empty") << "" << int(K::Bad);
    }

    void keyClasses()
    {
        QFETCH(QString, key);
        QFETCH(int, keyClass);
        QCOMPARE(int(JobTemplateGenerator::ClassifyAttributeKey(key)), keyClass);
    }

    void badTemplatesAreDropped()
    {
        QVERIFY(PutInputs(R"({"name": "B"})", R"({"inputTemplates": [
            {"jobManagerAttributes": {"siteId": {}, "sector10target1Azimuth": {}}},
            {"jobManagerAttributes": {"SiteId": {}}},
            5,
            {"other": 1}]})"));
        DebugCapture debug;
        JobTemplateGenerator generator;
        generator.GenerateJobTemplate();
        // One log per dropped template. The first template is dropped even though its siteId alone
        // is valid, because one bad key drops the whole template.
        QCOMPARE(debug.Count(QStringLiteral("Element was bad")), 2);
        QVERIFY(debug.Lines().contains(QStringLiteral("sector10target1Azimuth was bad")));
        // What is not an object, or has no attributes, still gives a template, and a base
        // without a workflow gets one.
        const QJsonObject withoutAttributes{{"name", "B"},
                                            {"workflow", QJsonObject{{"jobManagerAttributes", QJsonObject()}}}};
        // Two templates remain: one from the 5 and one from {"other": 1}. Each gets the base with
        // an added workflow holding empty attributes.
        QCOMPARE(Output(), QtJsonReference::Indented(QJsonObject{
                               {"cdmVersion", "2.1"}, {"cdm", QJsonArray{withoutAttributes, withoutAttributes}}}));
    }

    void failuresKeepTheOldOutput_data()
    {
        QTest::addColumn<QByteArray>("base");
        QTest::addColumn<QByteArray>("inputs");
        QTest::addColumn<QString>("debugLine");
        QTest::newRow("no base") << QByteArray() << Inputs
                                 << "One of the files needed for template generation doesn't exist";
        QTest::newRow("no inputs") << Base << QByteArray()
                                   << "One of the files needed for template generation doesn't exist";
        QTest::newRow("base unparsable") << QByteArray("{\"name\": ") << Inputs << "Template base parse error occured";
        QTest::newRow("inputs unparsable") << Base << QByteArray("[1,") << "Input file parse error occured";
        // The repeat gives one more zero than OutsideJson::MaximumValues, just over the limit.
        QTest::newRow("inputs of too many values")
            << Base << "[" + QByteArray("0,").repeated(int(OutsideJson::MaximumValues)) + "0]"
            << "Input file parse error occured";
    }

    void failuresKeepTheOldOutput()
    {
        QFETCH(QByteArray, base);
        QFETCH(QByteArray, inputs);
        QFETCH(QString, debugLine);
        // A null QByteArray means the file is never written, which is different from an empty
        // file.
        if (!base.isNull())
            QVERIFY(JobsFixture::Put(JobTemplateGenerator::TemplateBasePath(), base));
        if (!inputs.isNull())
            QVERIFY(JobsFixture::Put(JobTemplateGenerator::InputTemplatesPath(), inputs));
        QVERIFY(JobsFixture::Put(JobTemplateGenerator::OutputPath(), "previous"));
        DebugCapture debug;
        JobTemplateGenerator().GenerateJobTemplate();
        QVERIFY2(debug.Lines().contains(debugLine), qPrintable(debug.Lines().join(QLatin1Char('|'))));
        // The failure must leave the earlier output untouched instead of truncating it.
        QCOMPARE(Output(), QByteArray("previous"));
    }

    void unwritableOutputKeepsTheOldOne()
    {
        QVERIFY(PutInputs(Base, Inputs));
        QVERIFY(JobsFixture::Put(JobTemplateGenerator::OutputPath(), "previous"));
        // The temporary beside the output cannot be made where a folder of its name stands.
        QVERIFY(QDir().mkpath(AtomicFile::TemporaryPathFor(JobTemplateGenerator::OutputPath())));
        DebugCapture debug;
        JobTemplateGenerator().GenerateJobTemplate();
        QVERIFY(debug.Lines().contains(QStringLiteral("Couldn't open output file")));
        QCOMPARE(Output(), QByteArray("previous"));
    }

    void annotateWithoutFlag()
    {
        DebugCapture debug;
        // With a null valid pointer the result is empty even though the attributes are not, and
        // the reason is logged.
        QVERIFY(JobTemplateGenerator::AnnotateJobManagerAttributes(QJsonObject{{"a", 1}}, QJsonObject(), nullptr)
                    .isEmpty());
        QVERIFY(debug.Lines().contains(QStringLiteral("Bad valid pointer")));
    }
};

TARVELL_TEST_MAIN(TestJobTemplateGenerator)
#include "tst_jobtemplategenerator.moc"
