// Premultiplied picture times the premultiplied tint; the second target gets
// the emission colour in the shape of the picture, for the glow, at a
// quarter of its value so light up to 4 fits an 8-bit target.
uniform sampler2D _MainTex;

in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;

layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 fragEmission;

void main() {
    vec4 texel = texture(_MainTex, v_uv) * v_color;
    fragColor = texel;
    fragEmission = vec4(v_emission * (texel.a * 0.25), texel.a);
}
