/*
 * Turns pointers to members, getters and setters into Field descriptions whose get, set and count
 * work on a plain engine::Component. The pointers are template arguments, so the class and value
 * type are worked out at compile time and the lambdas capture nothing. A read casts the component
 * down to the class the pointer names, fetches the value and wraps it in a FieldValue; a write
 * unwraps the FieldValue and stores it the same way. Types that a builder cannot describe stop the
 * build. Table binds a list of such fields to one component type, and the casts rely on that
 * pairing being right.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/inspector/ComponentFields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// Helpers that make Fields from members and accessors, so a table reads like the header
// it describes:
//   SEAFINDS_FIELD(game::Chiseling, rotationSpeed, "degrees added per frame")
//   Property<&engine::Camera::FieldOfView, &engine::Camera::SetFieldOfView>("fieldOfView", ...)
// Member fields take their name from the member itself (the macro), so a table cannot
// name a field one thing and write another.
namespace app::inspector::fields {

// Left undefined on purpose for the general case: only a pointer to a data member matches the
// specialization, so passing anything else fails to compile. For an inherited member, Class is the
// class that declares it, not the one named in the table.
template <class>
struct MemberOf;
template <class C, class M>
struct MemberOf<M C::*> {
    using Class = C;
    using Type = M;
};

// Matches only const getters without parameters. The result type loses its reference and const, so
// a getter returning const Vec3& and one returning Vec3 both give Vec3.
template <class>
struct GetterOf;
template <class C, class R>
struct GetterOf<R (C::*)() const> {
    using Class = C;
    using Type = std::remove_cvref_t<R>;
};

// Matches only setters that return void and take one parameter, stripped as in GetterOf so that
// the two can be compared.
template <class>
struct SetterOf;
template <class C, class V>
struct SetterOf<void (C::*)(V)> {
    using Class = C;
    using Type = std::remove_cvref_t<V>;
};

// The cast is not checked at run time: the component must really be a C, or the behaviour is
// undefined. Fields must therefore be used only with components of the type their table was made
// for.
template <class C>
const C& As(const engine::Component& component) {
    return static_cast<const C&>(component);
}
template <class C>
C& As(engine::Component& component) {
    return static_cast<C&>(component);
}

// The kind a plain value type reads as.
template <class T>
constexpr FieldKind KindOf() {
    // Types are matched exactly, with no conversions: a double or a short is refused although
    // float and int are accepted. The final assert depends on T, so it fires only when an unlisted
    // type is actually asked for.
    if constexpr (std::is_same_v<T, bool>)
        return FieldKind::Bool;
    else if constexpr (std::is_same_v<T, int>)
        return FieldKind::Int;
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return FieldKind::Mask;
    else if constexpr (std::is_same_v<T, float>)
        return FieldKind::Float;
    else if constexpr (std::is_same_v<T, engine::Vec2>)
        return FieldKind::Vec2;
    else if constexpr (std::is_same_v<T, engine::Vec3>)
        return FieldKind::Vec3;
    else if constexpr (std::is_same_v<T, engine::Color>)
        return FieldKind::Color;
    else if constexpr (std::is_same_v<T, std::string>)
        return FieldKind::Text;
    else
        static_assert(sizeof(T) == 0, "no field kind for this type");
}

template <class T>
FieldValue ToValue(const T& value) {
    return FieldValue(value);
}
// The value must hold exactly T, the type that KindOf mapped to the field's kind. std::get
// converts nothing and throws when another type is held, so an int given to a float field is not
// turned into a float.
template <class T>
T FromValue(const FieldValue& value) {
    return std::get<T>(value);
}

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<engine::Ref<T>> : std::true_type {};

// References are only read as names. No builder here gives a Reference field a set, since a name
// is not turned back into a target.
template <class T>
std::string NameOf(const engine::Ref<T>& ref) {
    return ReferenceName(ref.GetObject());
}

inline Field Make(const char* name, FieldKind kind, const char* help) {
    Field field;
    field.name = name;
    field.kind = kind;
    field.help = help;
    return field;
}

// A public data member: plain values are read and written; a Ref reads as the name of
// its target; a std::vector of values or Refs is a list (its entries written in place,
// its length left alone).
template <auto Member>
Field MemberField(const char* name, const char* help, double minimum = -kUnbounded,
                  double maximum = kUnbounded) {
    using C = typename MemberOf<decltype(Member)>::Class;
    using M = typename MemberOf<decltype(Member)>::Type;
    // Only the branch chosen for M is instantiated, which is why KindOf can be called in the last
    // one without failing for a Ref or a list. Ref is tested first, then list shapes, then enums.
    Field field;
    if constexpr (IsRef<M>::value) {
        field = Make(name, FieldKind::Reference, help);
        field.get = [](const engine::Component& c, std::size_t) -> FieldValue {
            return NameOf(As<C>(c).*Member);
        };
    } else if constexpr (requires(M m) {
                             // A list is recognised by its shape, so a std::array passes as well
                             // as a std::vector. std::string has the same shape and must be ruled
                             // out, or it would be taken for a list of char, which KindOf refuses.
                             m.size();
                             m[0];
                             typename M::value_type;
                         } &&
                         !std::is_same_v<M, std::string>) {
        using E = typename M::value_type;
        field.count = [](const engine::Component& c) -> std::size_t {
            return (As<C>(c).*Member).size();
        };
        if constexpr (IsRef<E>::value) {
            // Set one by one because count is already in place; assigning the result of Make here
            // would replace the whole Field and lose it.
            field.name = name;
            field.kind = FieldKind::Reference;
            field.help = help;
            // The index goes straight to operator[], which does not check it, so callers must keep
            // i below what count returns for the same component. With three entries, only 0, 1 and
            // 2 may be asked for.
            field.get = [](const engine::Component& c, std::size_t i) -> FieldValue {
                return NameOf((As<C>(c).*Member)[i]);
            };
        } else {
            field.name = name;
            field.kind = KindOf<E>();
            field.help = help;
            field.get = [](const engine::Component& c, std::size_t i) -> FieldValue {
                return ToValue((As<C>(c).*Member)[i]);
            };
            // Text entries get no set, so a list of strings can be read but not edited.
            if constexpr (!std::is_same_v<E, std::string>) {
                field.set = [](engine::Component& c, std::size_t i, const FieldValue& v) {
                    (As<C>(c).*Member)[i] = FromValue<E>(v);
                };
            }
        }
    } else if constexpr (std::is_enum_v<M>) {
        static_assert(sizeof(M) == 0, "enums need EnumField");
    } else {
        field = Make(name, KindOf<M>(), help);
        field.get = [](const engine::Component& c, std::size_t) -> FieldValue {
            return ToValue(As<C>(c).*Member);
        };
        if constexpr (!std::is_same_v<M, std::string>) {
            field.set = [](engine::Component& c, std::size_t, const FieldValue& v) {
                As<C>(c).*Member = FromValue<M>(v);
            };
        }
    }
    // Set after the branches because some of them assign a whole new Field. The limits are only
    // stored: set writes the value it is given without comparing it with them.
    field.minimum = minimum;
    field.maximum = maximum;
    return field;
}

// One member of each record of a list member (a find's stages[i].stageEnabled), entry by
// entry; a Ref reads as the name of its target, a text is read-only.
template <auto List, auto Member>
Field RecordField(const char* name, const char* help, double minimum = -kUnbounded,
                  double maximum = kUnbounded) {
    using C = typename MemberOf<decltype(List)>::Class;
    using M = typename MemberOf<decltype(Member)>::Type;
    // The component is cast to the class that holds the list, not to the record's class; Member is
    // then applied to the entry at i.
    Field field;
    if constexpr (IsRef<M>::value) {
        field = Make(name, FieldKind::Reference, help);
        field.get = [](const engine::Component& c, std::size_t i) -> FieldValue {
            return NameOf((As<C>(c).*List)[i].*Member);
        };
    } else {
        field = Make(name, KindOf<M>(), help);
        field.get = [](const engine::Component& c, std::size_t i) -> FieldValue {
            return ToValue((As<C>(c).*List)[i].*Member);
        };
        if constexpr (!std::is_same_v<M, std::string>) {
            field.set = [](engine::Component& c, std::size_t i, const FieldValue& v) {
                (As<C>(c).*List)[i].*Member = FromValue<M>(v);
            };
        }
    }
    // Comes after both branches, since each assigns a fresh Field from Make. It gives the list's
    // current length, which bounds the index for get and set.
    field.count = [](const engine::Component& c) -> std::size_t { return (As<C>(c).*List).size(); };
    field.minimum = minimum;
    field.maximum = maximum;
    return field;
}

// A public enum member, with the name of each of its `count` values.
template <auto Member>
Field EnumField(const char* name, const char* help, int count, const char* (*valueName)(int)) {
    using C = typename MemberOf<decltype(Member)>::Class;
    using M = typename MemberOf<decltype(Member)>::Type;
    static_assert(std::is_enum_v<M>);
    Field field = Make(name, FieldKind::Enum, help);
    field.enumCount = count;
    field.enumName = valueName;
    // Enums travel as int in the FieldValue: an enumerator with value 2 reads as 2, and writing 2
    // casts it back. The cast does not check the number against count.
    field.get = [](const engine::Component& c, std::size_t) -> FieldValue {
        return static_cast<int>(As<C>(c).*Member);
    };
    field.set = [](engine::Component& c, std::size_t, const FieldValue& v) {
        As<C>(c).*Member = static_cast<M>(std::get<int>(v));
    };
    return field;
}

// Applies one member pointer per step: for settings, main and durationSeconds it goes to
// object.settings, then to its main, and returns durationSeconds once Rest is empty. The result
// must stay a reference, hence decltype(auto); with plain auto the setters would assign to a copy.
// A const object gives a const reference, which suits get.
template <auto P, auto... Rest, class O>
decltype(auto) Follow(O& object) {
    if constexpr (sizeof...(Rest) == 0) {
        return (object.*P);
    } else {
        return Follow<Rest...>(object.*P);
    }
}

// Drops pointers from the front until one is left; the type of that last member is the type of the
// whole path.
template <auto P, auto... Rest>
struct PathType {
    using Type = typename PathType<Rest...>::Type;
};
template <auto P>
struct PathType<P> {
    using Type = typename MemberOf<decltype(P)>::Type;
};

// A plain value reached through members of members (a particle effect's
// settings.main.durationSeconds), written in place.
template <auto First, auto... Rest>
Field PathField(const char* name, const char* help, double minimum = -kUnbounded,
                double maximum = kUnbounded) {
    using C = typename MemberOf<decltype(First)>::Class;
    using T = typename PathType<First, Rest...>::Type;
    Field field;
    if constexpr (std::is_enum_v<T>) {
        static_assert(sizeof(T) == 0, "enums need EnumPathField");
    } else {
        field = Make(name, KindOf<T>(), help);
        field.minimum = minimum;
        field.maximum = maximum;
        field.get = [](const engine::Component& c, std::size_t) -> FieldValue {
            return ToValue<T>(Follow<First, Rest...>(As<C>(c)));
        };
        // Unlike MemberField, a std::string at the end of the path is writable here.
        field.set = [](engine::Component& c, std::size_t, const FieldValue& v) {
            Follow<First, Rest...>(As<C>(c)) = FromValue<T>(v);
        };
    }
    return field;
}

// An enum reached through members of members.
template <auto First, auto... Rest>
Field EnumPathField(const char* name, const char* help, int count, const char* (*valueName)(int)) {
    using C = typename MemberOf<decltype(First)>::Class;
    using T = typename PathType<First, Rest...>::Type;
    static_assert(std::is_enum_v<T>);
    Field field = Make(name, FieldKind::Enum, help);
    field.enumCount = count;
    field.enumName = valueName;
    field.get = [](const engine::Component& c, std::size_t) -> FieldValue {
        return static_cast<int>(Follow<First, Rest...>(As<C>(c)));
    };
    field.set = [](engine::Component& c, std::size_t, const FieldValue& v) {
        Follow<First, Rest...>(As<C>(c)) = static_cast<T>(std::get<int>(v));
    };
    return field;
}

// A value behind a getter and a setter.
template <auto Getter, auto Setter>
Field Property(const char* name, const char* help, double minimum = -kUnbounded,
               double maximum = kUnbounded) {
    using G = GetterOf<decltype(Getter)>;
    using S = SetterOf<decltype(Setter)>;
    using T = typename G::Type;
    // Getter and setter must agree on the value type once references and const are removed, so
    // that what get reads can be handed back to set unchanged.
    static_assert(std::is_same_v<T, typename S::Type>);
    Field field = Make(name, KindOf<T>(), help);
    field.minimum = minimum;
    field.maximum = maximum;
    field.get = [](const engine::Component& c, std::size_t) -> FieldValue {
        return ToValue<T>((As<typename G::Class>(c).*Getter)());
    };
    // Writing goes through the component's own setter, so whatever that setter does besides
    // storing the value happens here too. Getter and setter are each cast to their own declaring
    // class, which may differ within one hierarchy.
    field.set = [](engine::Component& c, std::size_t, const FieldValue& v) {
        (As<typename S::Class>(c).*Setter)(FromValue<T>(v));
    };
    return field;
}

// One member of a value behind a getter and a setter (the top colour of a scene's sky):
// read from what the getter gives, written by setting the whole value with that member
// changed.
template <auto Getter, auto Setter, auto Member>
Field PropertyMember(const char* name, const char* help, double minimum = -kUnbounded,
                     double maximum = kUnbounded) {
    using G = GetterOf<decltype(Getter)>;
    using S = SetterOf<decltype(Setter)>;
    using Whole = typename G::Type;
    static_assert(std::is_same_v<Whole, typename S::Type>);
    // Member must be declared by the value's own type; one inherited from a base of it does not
    // pass.
    static_assert(std::is_same_v<Whole, typename MemberOf<decltype(Member)>::Class>);
    using T = typename MemberOf<decltype(Member)>::Type;
    Field field = Make(name, KindOf<T>(), help);
    field.minimum = minimum;
    field.maximum = maximum;
    field.get = [](const engine::Component& c, std::size_t) -> FieldValue {
        return ToValue<T>((As<typename G::Class>(c).*Getter)().*Member);
    };
    field.set = [](engine::Component& c, std::size_t, const FieldValue& v) {
        auto& component = As<typename S::Class>(c);
        // Whole is a copy even when the getter returns a reference, so the component changes only
        // through the setter. It is read afresh on each write, which keeps the other members at
        // their current values: changing the top colour leaves the rest of the sky as it was.
        Whole whole = (component.*Getter)();
        whole.*Member = FromValue<T>(v);
        (component.*Setter)(whole);
    };
    return field;
}

// An enum behind a getter and a setter.
template <auto Getter, auto Setter>
Field EnumProperty(const char* name, const char* help, int count, const char* (*valueName)(int)) {
    using G = GetterOf<decltype(Getter)>;
    using S = SetterOf<decltype(Setter)>;
    using T = typename G::Type;
    static_assert(std::is_enum_v<T>);
    Field field = Make(name, FieldKind::Enum, help);
    field.enumCount = count;
    field.enumName = valueName;
    field.get = [](const engine::Component& c, std::size_t) -> FieldValue {
        return static_cast<int>((As<typename G::Class>(c).*Getter)());
    };
    field.set = [](engine::Component& c, std::size_t, const FieldValue& v) {
        (As<typename S::Class>(c).*Setter)(static_cast<T>(std::get<int>(v)));
    };
    return field;
}

// A value only read: a getter's result, shown but never written or saved.
template <auto Getter>
Field Readout(const char* name, const char* help) {
    using G = GetterOf<decltype(Getter)>;
    using T = typename G::Type;
    // No set is assigned, which is what makes the field read-only; the limits also stay at Field's
    // defaults.
    Field field;
    if constexpr (std::is_enum_v<T>) {
        static_assert(sizeof(T) == 0, "read enums through a state line");
    } else {
        field = Make(name, KindOf<T>(), help);
        field.get = [](const engine::Component& c, std::size_t) -> FieldValue {
            return ToValue<T>((As<typename G::Class>(c).*Getter)());
        };
    }
    return field;
}

// The table of component type T.
template <class T>
ComponentTable Table(const char* typeName, std::vector<Field> list,
                     std::string (*state)(const engine::Component&) = nullptr) {
    // The key is the type T named by the caller. Nothing here compares it with the classes the
    // fields cast to, so a field built for an unrelated class would compile and then cast wrongly.
    // A null state means the table has no state line.
    return ComponentTable{std::type_index(typeid(T)), typeName, std::move(list), state};
}

}  // namespace app::inspector::fields

// A public data member named as the code names it.
#define SEAFINDS_FIELD(Class, member, ...) \
    ::app::inspector::fields::MemberField<&Class::member>(#member, __VA_ARGS__)
