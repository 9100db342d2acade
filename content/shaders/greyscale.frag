// A sprite drained of colour (locked items in the shops).
uniform sampler2D _MainTex;

in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;

layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 fragEmission;

void main() {
    vec4 texel = texture(_MainTex, v_uv) * v_color;
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    fragColor = vec4(vec3(grey), texel.a);
    fragEmission = vec4(v_emission * (texel.a * 0.25), texel.a);
}
