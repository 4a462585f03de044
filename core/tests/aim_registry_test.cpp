/*
 * Checks the add-in bases, the factories that make add-ins, the registry that holds the factories,
 * and the handles that look either of them up by GUID. Two test factories stand for the two
 * ownership rules: one keeps each product and hands out the same pointer again, the other gives a
 * new object to the caller on every call. A live-product count shows when kept products are
 * deleted. The registry is one shared instance, so the tests that use it go through a fixture that
 * empties it before and after.
 */
#include "core/aim/addin.h"
#include "core/aim/factorybase.h"
#include "core/typ/guids.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string_view>

namespace {

int g_liveProducts = 0; // products alive now, to see who deletes them

class TestTemplate : public aim_docTmpl {
public:
    // The throw comes before the increment on purpose: when a constructor throws, the destructor
    // of that class does not run, so counting first would leave g_liveProducts one too high for
    // the rest of the run.
    explicit TestTemplate(const typ_GUID& id) : aim_docTmpl(id, "TestTemplate", "test template") {
        if (id == guid_BookletDocType)
            throw std::runtime_error("cannot build");
        ++g_liveProducts;
    }
    ~TestTemplate() override { --g_liveProducts; }
};

// Keeps its products; matches the plain text form exactly, as the template factory does.
class TestTemplateFactory : public aim_docTmplFactory {
public:
    aim_base* Create(std::string_view guidText) override {
        // The lambda is the maker that CreateKept falls back on when it holds no product for the
        // text. It captures a string_view, which copies no characters, so the caller's text must
        // stay alive until Create returns.
        return CreateKept(guidText, [guidText]() -> std::unique_ptr<aim_base> {
            for (const typ_GUID* id :
                 {&guid_SimpleDocType, &guid_CalendarDocType, &guid_BookletDocType})
                if (typ_EqualsGUIDText(guidText, *id))
                    return std::make_unique<TestTemplate>(*id);
            // A null maker result is how an unknown id is reported; Create then returns null and
            // nothing is kept.
            return nullptr;
        });
    }
    std::vector<typ_String> List() const override {
        // Lists two ids although Create also recognises guid_BookletDocType, whose product cannot
        // be built.
        return {guid_SimpleDocType.GetString(), guid_CalendarDocType.GetString()};
    }
};

// Serves both as the id of TestFrame, where it is parsed, and as the literal that TestFrameFactory
// compares with, where its lower case matters.
constexpr std::string_view kRectFrameText = "c9ddc621-da27-11d2-b40d-00105a272d2a";

class TestFrame : public aim_Frame {
public:
    TestFrame() : aim_Frame(typ_GUID(kRectFrameText), "TestFrame", "test frame") {}
};

// Makes a new product every time; matches its lower-case literal byte for byte.
class TestFrameFactory : public aim_FrameFactory {
public:
    // The fourth argument is extra to the id, name and description that the product bases take;
    // this kind gets its identity from the deriving class, while TestTemplateFactory passes
    // nothing and inherits a fixed one.
    TestFrameFactory()
        : aim_FrameFactory(typ_GUID("C9DDC623-DA27-11D2-B40D-00105A272D2A"), "TestFrameFactory",
                           "test frame factory", "aim_FrameFactory") {}
    aim_base* Create(std::string_view guidText) override {
        return CreateMade([guidText]() -> std::unique_ptr<aim_base> {
            // Comparing string views checks length and bytes, so the same GUID in upper case or in
            // braces is refused even though it would parse to an equal value.
            if (guidText != kRectFrameText)
                return nullptr;
            return std::make_unique<TestFrame>();
        });
    }
    std::vector<typ_String> List() const override { return {typ_String(kRectFrameText)}; }
};

// Empties the shared registry on both sides of a test, so that no factory registered by one test
// is found by the next and the products of a registered factory are gone from g_liveProducts.
class AimRegistry : public ::testing::Test {
protected:
    void SetUp() override { aim_addin::Instance().Reset(); }
    void TearDown() override { aim_addin::Instance().Reset(); }

    TestTemplateFactory& RegisterTemplates() {
        auto factory = std::make_unique<TestTemplateFactory>();
        // The reference is taken before the move, because the unique_ptr is empty afterwards. The
        // object itself stays at its address, so the reference holds until the registry is reset.
        auto& kept = *factory;
        // A null result means the registry took the factory; a refused one would come back here.
        EXPECT_EQ(aim_addin::Instance().RegisterFactory(std::move(factory)), nullptr);
        return kept;
    }
};

} // namespace

// Builds one object of each kind with the same id, so only the class can account for the category.
// Both factory classes report "factory", whatever they make.
TEST(AimBase, KindsSetTheirCategory) {
    const typ_GUID id = guid_ColorPresetPlain;
    const struct {
        std::unique_ptr<aim_base> addin;
        std::string_view category;
    } cases[] = {
        {std::make_unique<aim_effect>(id, "n", "d"), "effect"},
        {std::make_unique<aim_filter>(id, "n", "d"), "filter"},
        {std::make_unique<aim_resource>(id, "n", "d"), "resource"},
        {std::make_unique<aim_docTmpl>(id, "n", "d"), "template"},
        {std::make_unique<aim_Frame>(id, "n", "d"), "Frame"},
        {std::make_unique<aim_InputController>(id, "n", "d"), "InputController"},
        {std::make_unique<TestTemplateFactory>(), "factory"},
        {std::make_unique<TestFrameFactory>(), "factory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(c.addin->GetCategory(), c.category);
        EXPECT_EQ(c.addin->ReservedSlot(), 0);
    }
}

TEST(AimBase, FactoryKindsCarryTheirFixedIdentity) {
    // Create and List are overridden just to make the class concrete; the test reads the identity
    // that the base supplies.
    struct Filters : aim_filterFactory {
        aim_base* Create(std::string_view) override { return nullptr; }
        std::vector<typ_String> List() const override { return {}; }
    };
    struct Resources : aim_resourceFactory {
        aim_base* Create(std::string_view) override { return nullptr; }
        std::vector<typ_String> List() const override { return {}; }
    };
    const Filters filters;
    const Resources resources;
    const TestTemplateFactory templates;
    const struct {
        // The table holds references, so the three factories above must be declared before it and
        // outlive it.
        const aim_factorybase& factory;
        std::string_view braced, name, text;
    } cases[] = {
        {filters, "{F8C12391-5808-11D2-A9E4-00104B369074}", "aim_filterFactory", "filter factory"},
        {resources, "{7BED4466-4440-11D2-A9DF-00104B369074}", "aim_resourceFactory",
         "resource factory"},
        {templates, "{7BED4463-4440-11D2-A9DF-00104B369074}", "aim_docTmplFactory",
         "template factory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.factory.GetId().GetBracedString(), c.braced);
        EXPECT_EQ(c.factory.GetName(), c.name);
        EXPECT_EQ(c.factory.GetDescription(), c.text);
        EXPECT_EQ(c.factory.GetType(), c.text);
        EXPECT_EQ(c.factory.ReservedFactorySlot(), 0);
        // Converts the id to its struct form and back; a field lost or swapped on the way would
        // make the two ids differ.
        EXPECT_EQ(typ_GUID(c.factory.GetIdStruct()), c.factory.GetId());
    }
    EXPECT_EQ(filters.GetId(), guid_FilterBroker);
    EXPECT_EQ(resources.GetId(), guid_ResourceBroker);
}

// Two calls with the same text must give one pointer and leave one live product. The factory owns
// that product, so the raw pointer must not be deleted here.
TEST(AimFactory, KeepingFactoryGivesTheSameProductEveryTime) {
    TestTemplateFactory factory;
    const typ_String text = guid_SimpleDocType.GetString();
    aim_base* first = factory.Create(text);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(factory.Create(text), first);
    EXPECT_EQ(first->GetId(), guid_SimpleDocType);
    EXPECT_EQ(g_liveProducts, 1);
}

// The order of steps is the point. Before the product exists, the upper-case text finds nothing
// and makes nothing; once it has been made from the plain form, the same text finds it through
// both calls, because held products are compared by parsed value before the maker is asked.
TEST(AimFactory, MatchingRuleDecidesWhatIsMadeButFindProductParses) {
    TestTemplateFactory factory;
    const typ_String upper = "83F911F1-4786-11D2-A9E0-00104B369074"; // third group upper case
    EXPECT_EQ(factory.FindProduct(upper), nullptr);
    EXPECT_EQ(factory.Create(upper), nullptr); // the plain-form rule does not match it
    aim_base* made = factory.Create(guid_CalendarDocType.GetString());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(factory.FindProduct(upper), made);
    EXPECT_EQ(factory.Create(upper), made); // held products are found by value
    EXPECT_EQ(factory.FindProduct("{83f911f1-4786-11d2-a9e0-00104b369074}"), made);
}

// Each text must give null without letting an exception out of Create. FindProduct is asked
// afterwards to show that a failed attempt leaves no entry behind.
TEST(AimFactory, UnknownTextOrFailingProductGivesNone) {
    TestTemplateFactory factory;
    for (std::string_view text :
         {std::string_view("not a guid"), std::string_view(""),
          std::string_view("00000000-0000-0000-0000-000000000000"),
          std::string_view("83f911f2-4786-11d2-a9e0-00104b369074") /* its product throws */}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(factory.Create(text), nullptr);
        EXPECT_EQ(factory.FindProduct(text), nullptr);
    }
    EXPECT_EQ(g_liveProducts, 0);
}

// Registering under an id that is taken returns the product already held, not the one passed in.
// Callers must therefore go on with the returned reference, since their own object no longer
// exists.
TEST(AimFactory, RegisterProductKeepsTheFirstUnderAnId) {
    TestTemplateFactory factory;
    aim_base* held = factory.Create(guid_SimpleDocType.GetString());
    aim_base& result = factory.RegisterProduct(std::make_unique<TestTemplate>(guid_SimpleDocType));
    EXPECT_EQ(&result, held);
    EXPECT_EQ(g_liveProducts, 1); // the newcomer was destroyed
}

// The inner block ends the factory's life before the last check: the count goes from 2 to 0 with
// no delete in the test.
TEST(AimFactory, FactoryDeletesItsProducts) {
    {
        TestTemplateFactory factory;
        factory.Create(guid_SimpleDocType.GetString());
        factory.Create(guid_CalendarDocType.GetString());
        EXPECT_EQ(g_liveProducts, 2);
    }
    EXPECT_EQ(g_liveProducts, 0);
}

// Both results go into unique_ptr at once because this factory keeps no pointer to them and the
// caller must delete them.
TEST(AimFactory, MakingFactoryGivesANewProductToTheCaller) {
    TestFrameFactory factory;
    std::unique_ptr<aim_base> first(factory.Create(kRectFrameText));
    std::unique_ptr<aim_base> second(factory.Create(kRectFrameText));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(factory.Create("C9DDC621-DA27-11D2-B40D-00105A272D2A"), nullptr); // byte for byte
    EXPECT_EQ(factory.FindProduct(kRectFrameText), nullptr);                    // keeps nothing
}

// Braced, mixed-case and lower-case texts of one id reach the same factory, so lookup goes by the
// parsed value. An id with no factory and a text that is no GUID both give null and do not throw.
TEST_F(AimRegistry, FindFactoryReadsEveryTextForm) {
    TestTemplateFactory& factory = RegisterTemplates();
    for (std::string_view text :
         {"{7BED4463-4440-11D2-A9DF-00104B369074}", "7BED4463-4440-11d2-A9DF-00104B369074",
          "7bed4463-4440-11d2-a9df-00104b369074"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(aim_addin::Instance().FindFactory(text), &factory);
    }
    EXPECT_EQ(aim_addin::Instance().FindFactory(guid_FilterBroker.GetString()), nullptr);
    EXPECT_EQ(aim_addin::Instance().FindFactory("garbage"), nullptr);
}

TEST_F(AimRegistry, SecondFactoryUnderATakenIdIsHandedBack) {
    TestTemplateFactory& first = RegisterTemplates();
    auto second = std::make_unique<TestTemplateFactory>();
    // The address is noted before the move, since second is null afterwards; it proves that the
    // very object offered is handed back.
    const aim_factorybase* secondAddress = second.get();
    const auto refused = aim_addin::Instance().RegisterFactory(std::move(second));
    EXPECT_EQ(refused.get(), secondAddress);
    EXPECT_EQ(aim_addin::Instance().FindFactory(guid_TemplateBroker.GetString()), &first);
}

// Deletion runs down the chain: the registry deletes the factory, which deletes its product. The
// reference to the factory dangles after Reset and is not used again.
TEST_F(AimRegistry, ResetDeletesFactoriesAndTheirProducts) {
    TestTemplateFactory& factory = RegisterTemplates();
    factory.Create(guid_SimpleDocType.GetString());
    ASSERT_EQ(g_liveProducts, 1);
    aim_addin::Instance().Reset();
    EXPECT_EQ(g_liveProducts, 0);
    EXPECT_EQ(aim_addin::Instance().FindFactory(guid_TemplateBroker.GetString()), nullptr);
}

// A handle pairs an id with the registry to ask. GetObject also requires the wanted type, so a
// handle typed for TestFrameFactory gets null from an id that belongs to a TestTemplateFactory.
// After SetGUID the handle must answer for the new id and not return the factory it found before.
TEST_F(AimRegistry, RegistryHandleResolvesToTheFactory) {
    TestTemplateFactory& factory = RegisterTemplates();
    chm_virtualproxy<TestTemplateFactory, aim_addin> handle(guid_TemplateBroker,
                                                            &aim_addin::Instance());
    EXPECT_EQ(handle.GetAddinObject(), &factory);
    EXPECT_EQ(handle.GetObject(), &factory);

    chm_virtualproxy<TestFrameFactory, aim_addin> wrongKind(guid_TemplateBroker,
                                                            &aim_addin::Instance());
    EXPECT_EQ(wrongKind.GetObject(), nullptr);
    handle.SetGUID(guid_FilterBroker);
    EXPECT_EQ(handle.GetAddinObject(), nullptr);
}

// Nothing has been created when the handle is first read, so GetObject makes the product through
// the factory. Later reads give the same pointer, which the factory owns.
TEST_F(AimRegistry, FactoryHandleResolvesToTheSharedProduct) {
    TestTemplateFactory& factory = RegisterTemplates();
    chm_virtualproxy<TestTemplate, aim_factorybase> handle(guid_CalendarDocType, &factory);
    TestTemplate* product = handle.GetObject();
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(handle.GetObject(), product);
    EXPECT_EQ(handle.GetFactoryObject(), product);
    EXPECT_EQ(product->GetId(), guid_CalendarDocType);
}

// A handle without a registry or factory behind it throws, unlike one whose id is merely not
// found, which gives null. Here the first has an id but no registry, and the second has neither
// set.
TEST(AimHandle, UnsetHandleThrows) {
    const chm_virtualproxy<aim_factorybase, aim_addin> registryHandle(guid_TemplateBroker, nullptr);
    const chm_virtualproxy<aim_base, aim_factorybase> factoryHandle;
    EXPECT_ANY_THROW(registryHandle.GetAddinObject());
    EXPECT_ANY_THROW(registryHandle.GetObject());
    EXPECT_ANY_THROW(factoryHandle.GetFactoryObject());
    EXPECT_ANY_THROW(factoryHandle.GetObject());
}
