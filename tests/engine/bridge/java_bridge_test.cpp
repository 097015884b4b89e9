// The Java bridge stand-in: registry, class and object handles, argument passing, proxies, and
// every kind of failure reported rather than thrown.
#include "engine/platform/java_bridge.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// The name of the alternative a value holds, as a simulated Java method would see it.
std::string TypeOf(const JavaValue& v) {
    // The names must stand in the same order as the alternatives of JavaValue, because index()
    // picks from them directly. Adding or reordering an alternative means changing this list too.
    static const char* kNames[] = {"null", "String", "int", "boolean", "double", "Object", "Proxy"};
    return kNames[v.index()];
}

// Registers a simulated class, "test.Math", whose members cover the working paths and the ways to
// fail: a getter that throws, a method that throws and one that insists on an int. The registry is
// global, so TearDown clears it, and the capturing log sink lets tests check that failures are
// reported and successes stay silent.
class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        JavaClassDefinition math;
        math.staticFields["answer"] = [] { return JavaValue(42); };
        math.staticFields["name"] = [] { return JavaValue(std::string("math")); };
        // The return type must be spelled out: a body that only throws would be deduced as void
        // and would not fit a getter that returns a JavaValue.
        math.staticFields["broken"] = []() -> JavaValue { throw JavaException("field failed"); };
        math.staticMethods["twice"] = [](const JavaArgs& args) {
            return JavaValue(2 * JavaArg<int>(args, 0, "twice"));
        };
        math.staticMethods["types"] = [](const JavaArgs& args) {
            std::string out;
            for (const JavaValue& a : args) out += TypeOf(a) + ";";
            return JavaValue(out);
        };
        math.staticMethods["fails"] = [](const JavaArgs&) -> JavaValue {
            // A plain C++ exception and not a JavaException, to show that the bridge turns those
            // into error results as well.
            throw std::runtime_error("boom");
        };
        auto thing = std::make_shared<JavaInstance>("test.Thing");
        thing->DefineMethod("echo", [](const JavaArgs& args) { return args.at(0); });
        // The getter captures the shared pointer, so the instance lives as long as the definition
        // does, and each read hands out the same object.
        math.staticFields["thing"] = [thing] { return JavaValue(JavaObject(thing)); };
        JavaRegistry::Register("test.Math", std::move(math));
    }
    void TearDown() override { JavaRegistry::Clear(); }

    CaptureSink log_;
};

TEST_F(JavaBridgeTest, ReadsStaticFieldsAndCallsStaticMethods) {
    JavaClass math("test.Math");
    ASSERT_TRUE(math.ok());
    EXPECT_EQ(math.GetStatic<int>("answer"), 42);
    EXPECT_EQ(math.GetStatic<std::string>("name"), "math");
    EXPECT_EQ(math.CallStatic("twice", 21).As<int>(), 42);
    JavaObject thing = math.GetStatic<JavaObject>("thing");
    ASSERT_TRUE(thing.ok());
    EXPECT_EQ(thing.className(), "test.Thing");
    EXPECT_EQ(thing.Call("echo", "hello").As<std::string>(), "hello");
    // Successful calls must log nothing, or the error checks in the other tests would mean little.
    EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(JavaBridgeTest, ArgumentsKeepTheirJavaTypes) {
    JavaClass math("test.Math");
    auto proxy = std::make_shared<JavaProxy>("test.Listener");
    // Each argument must keep its own type. A string literal is the delicate one, since a C++
    // pointer converts to bool by itself and could arrive as a boolean. An empty JavaObject still
    // travels as an Object, not as null.
    JavaCallResult r =
        math.CallStatic("types", "text", std::string("s"), 7, true, 2.5, JavaObject(), proxy);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.As<std::string>(), "String;String;int;boolean;double;Object;Proxy;");
}

TEST_F(JavaBridgeTest, MissingClassIsReportedAndEveryUseFailsQuietly) {
    JavaClass missing("com.example.Missing");
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(log_.Contains(LogLevel::Error,
                              "JavaException: java.lang.ClassNotFoundException: "
                              "com.example.Missing"));
    // Failure carries through the chain without a throw: the missing class yields an empty object,
    // and calling a method on that yields a NullPointerException result, so callers may check once
    // at the end.
    JavaObject activity = missing.GetStatic<JavaObject>("currentActivity");
    EXPECT_FALSE(activity.ok());
    JavaCallResult call = activity.Call("receiveHostMessage", "{}");
    EXPECT_FALSE(call.ok());
    EXPECT_NE(call.error.find("NullPointerException"), std::string::npos);
    EXPECT_FALSE(missing.CallStatic("anything").ok());
}

TEST_F(JavaBridgeTest, FailuresBecomeErrorResults) {
    JavaClass math("test.Math");
    JavaObject thing = math.GetStatic<JavaObject>("thing");
    struct Case {
        const char* what;
        JavaCallResult result;
        const char* errorPart;
    };
    // The calls run while this table is being built, so all their messages are already in the log
    // when the loop starts. Each case therefore looks for its own full error text.
    const Case cases[] = {
        {"missing field", math.GetStaticValue("nothing"), "NoSuchFieldError"},
        {"field getter throws", math.GetStaticValue("broken"), "field failed"},
        {"missing static method", math.CallStatic("nothing"), "NoSuchMethodError"},
        {"wrong argument type", math.CallStatic("twice", "21"), "IllegalArgumentException"},
        {"missing argument", math.CallStatic("twice"), "IllegalArgumentException"},
        {"other exception", math.CallStatic("fails"), "RuntimeException: boom"},
        {"missing method", thing.Call("nothing"), "NoSuchMethodError: no method nothing"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result.ok()) << c.what;
        EXPECT_NE(c.result.error.find(c.errorPart), std::string::npos)
            << c.what << ": " << c.result.error;
        // A failed call carries the null alternative, never a leftover or partial value.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(c.result.value)) << c.what;
        EXPECT_TRUE(log_.Contains(LogLevel::Error, c.result.error)) << c.what;
    }
    // A static field of another type reads as the default value, and says so.
    EXPECT_EQ(math.GetStatic<int>("name"), 0);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "ClassCastException"));
}

TEST_F(JavaBridgeTest, RegistryRegisterUnregisterClear) {
    EXPECT_TRUE(JavaRegistry::IsRegistered("test.Math"));
    JavaClass before("test.Math");
    EXPECT_TRUE(JavaRegistry::Unregister("test.Math"));
    // The return value says whether something was removed, so a second attempt reports false.
    EXPECT_FALSE(JavaRegistry::Unregister("test.Math"));
    EXPECT_FALSE(JavaClass("test.Math").ok());
    // A handle made while the class existed keeps the definition it found.
    EXPECT_EQ(before.GetStatic<int>("answer"), 42);

    JavaClassDefinition v1;
    v1.staticFields["version"] = [] { return JavaValue(1); };
    JavaRegistry::Register("test.V", v1);
    JavaClassDefinition v2;
    v2.staticFields["version"] = [] { return JavaValue(2); };
    // Registering a name again replaces the whole definition; a handle made afterwards finds
    // version 2.
    JavaRegistry::Register("test.V", v2);
    EXPECT_EQ(JavaClass("test.V").GetStatic<int>("version"), 2);
    JavaRegistry::Clear();
    EXPECT_FALSE(JavaRegistry::IsRegistered("test.V"));
}

// A listener as game code would write one: it answers the methods it knows and passes the rest to
// the base class, which reports them as not implemented. Its "onEvent" returns the number of
// arguments, which shows that they all arrived, and "explode" throws to imitate a faulty listener.
class CountingListener : public JavaProxy {
public:
    CountingListener() : JavaProxy("test.Listener") {}
    JavaValue Invoke(const std::string& method, const JavaArgs& args) override {
        if (method == "onEvent") return JavaValue(static_cast<int>(args.size()));
        if (method == "explode") throw std::logic_error("listener bug");
        return JavaProxy::Invoke(method, args);
    }
};

TEST_F(JavaBridgeTest, ProxyImplementsAnInterface) {
    auto listener = std::make_shared<CountingListener>();
    EXPECT_EQ(listener->interfaceName(), "test.Listener");
    // Dispatch is the entry used from the Java side: it calls Invoke and wraps the outcome in a
    // result. Two arguments go in, so 2 comes back.
    JavaCallResult r = listener->Dispatch("onEvent", {JavaValue(1), JavaValue("x")});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.As<int>(), 2);

    JavaCallResult unknown = listener->Dispatch("onOther", {});
    EXPECT_FALSE(unknown.ok());
    EXPECT_NE(unknown.error.find("test.Listener.onOther is not implemented"), std::string::npos);

    // An exception thrown inside the listener stops at Dispatch and comes back as an error that
    // keeps the original message.
    JavaCallResult thrown = listener->Dispatch("explode", {});
    EXPECT_FALSE(thrown.ok());
    EXPECT_NE(thrown.error.find("listener bug"), std::string::npos);
}

}  // namespace
}  // namespace engine
