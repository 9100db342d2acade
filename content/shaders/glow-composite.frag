// The picture with the blurred glow added as light.
uniform sampler2D _MainTex;
uniform sampler2D _GlowTex;
uniform float u_intensity;

in vec2 v_uv;
layout(location = 0) out vec4 fragColor;

void main() {
    vec4 picture = texture(_MainTex, v_uv);
    vec3 light = texture(_GlowTex, v_uv).rgb * u_intensity;
    float cover = clamp(max(light.r, max(light.g, light.b)), 0.0, 1.0);
    fragColor = vec4(picture.rgb + light, picture.a + cover * (1.0 - picture.a));
}
