// The blurred glow as light to add over the picture (the blend adds the
// colour and lets the light's strength cover what was see-through).
uniform sampler2D _MainTex;
uniform float u_intensity;

in vec2 v_uv;
layout(location = 0) out vec4 fragColor;

void main() {
    vec3 light = texture(_MainTex, v_uv).rgb * u_intensity;
    fragColor = vec4(light, clamp(max(light.r, max(light.g, light.b)), 0.0, 1.0));
}
